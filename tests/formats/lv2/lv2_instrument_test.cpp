// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The built LV2 bundle of one instrument, loaded through our lilv host: its ports are the
// parameter table's, it plays MIDI at the events' frames exactly as the VST file of the same
// build does, and a state saved through lilv brings the same sound back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "formats/lv2/port_layout.h"
#include "formats/lv2/ttl_writer.h"
#include "host/lv2/lv2_instance.h"
#include "host/vst_host.h"
#include "params/param_ids.h"
#include "params/variant_params.h"

namespace orvanta {
namespace {

using host::Lv2Instance;
using host::Lv2Port;

std::unique_ptr<Lv2Instance> openBundle(float rate, int block, int atomOffset = 0) {
    std::string error;
    auto plugin = Lv2Instance::open(ORVANTA_LV2_BUNDLE, {rate, block, atomOffset}, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

std::unique_ptr<host::PluginInstance> openVst(float rate, int block) {
    std::string error;
    auto library = host::PluginLibrary::load(ORVANTA_VST_FILE, error);
    EXPECT_NE(library, nullptr) << error;
    if (library == nullptr) {
        return nullptr;
    }
    auto plugin = host::PluginInstance::create(library, error, {rate, block});
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin != nullptr) {
        plugin->setSampleRate(rate);
        plugin->setBlockSize(block);
    }
    return plugin;
}

// Messages at absolute frames, cut into blocks as a host does.
struct TimedMessage {
    std::int64_t frame;
    MidiMessage message;
};

MidiMessage shortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    MidiMessage m;
    m.status = status;
    m.data1 = data1;
    m.data2 = data2;
    return m;
}

template <typename Run>
std::vector<float> renderBlocks(const std::vector<TimedMessage>& messages, std::int64_t frames,
                                int block, Run run) {
    std::vector<float> out;
    std::size_t next = 0;
    for (std::int64_t position = 0; position < frames; position += block) {
        const int n = static_cast<int>(std::min<std::int64_t>(block, frames - position));
        std::vector<MidiMessage> blockMessages;
        for (; next < messages.size() && messages[next].frame < position + n; ++next) {
            MidiMessage m = messages[next].message;
            m.deltaFrames = static_cast<std::int32_t>(messages[next].frame - position);
            blockMessages.push_back(m);
        }
        const std::span<const float> left = run(blockMessages, n);
        out.insert(out.end(), left.begin(), left.begin() + n);
    }
    return out;
}

std::vector<float> renderLv2(Lv2Instance& plugin, const std::vector<TimedMessage>& messages,
                             std::int64_t frames, int block, std::vector<float>* right = nullptr) {
    plugin.activate();
    std::vector<float> rightSamples;
    std::vector<float> left = renderBlocks(messages, frames, block, [&](auto& m, int n) {
        plugin.run(m, static_cast<std::uint32_t>(n));
        const auto r = plugin.audioOutput(1);
        rightSamples.insert(rightSamples.end(), r.begin(), r.begin() + n);
        return plugin.audioOutput(0);
    });
    if (right != nullptr) {
        *right = rightSamples;
    }
    return left;
}

std::vector<float> renderVst(host::PluginInstance& plugin,
                             const std::vector<TimedMessage>& messages, std::int64_t frames,
                             int block) {
    plugin.start();
    return renderBlocks(messages, frames, block, [&](auto& m, int n) {
        plugin.process(m, n);
        return plugin.output(0);
    });
}

// The first frame whose sample differs, or -1.
std::int64_t firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) {
        return 0;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) {
            return static_cast<std::int64_t>(i);
        }
    }
    return -1;
}

bool anySound(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end && i < samples.size(); ++i) {
        if (samples[i] != 0.0f) {
            return true;
        }
    }
    return false;
}

// A chord, notes released and retaken, velocity 0 as note-off, all sound off and all notes off
// inside blocks, and messages the instrument ignores.
std::vector<TimedMessage> busyPhrase() {
    return {
        {0, shortMessage(0x90, 60, 100)},    {3, shortMessage(0x90, 64, 90)},
        {3, shortMessage(0x91, 67, 80)},     {700, shortMessage(0x80, 64, 0)},
        {1201, shortMessage(0x90, 72, 127)}, {1500, shortMessage(0xB0, 7, 20)},
        {1999, shortMessage(0x90, 60, 0)},   {2400, shortMessage(0xB0, 123, 0)},
        {2401, shortMessage(0x92, 48, 110)}, {2401, shortMessage(0x92, 55, 110)},
        {3000, shortMessage(0xE0, 0, 90)},   {3333, shortMessage(0xB3, 120, 0)},
        {3334, shortMessage(0x90, 69, 100)}, {4100, shortMessage(0xC0, 5, 0)},
        {4800, shortMessage(0x80, 69, 64)},
    };
}

TEST(Lv2Ports, AreTheParameterTableRows) {
    auto plugin = openBundle(44100.0f, 256);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->uri(), ORVANTA_EXPECTED_URI);
    EXPECT_TRUE(plugin->isInstrument());
    EXPECT_EQ(plugin->requiredFeatures(), std::vector<std::string>{LV2_URID__map});
    ASSERT_EQ(plugin->ports().size(), std::size_t(lv2::kNumPorts));
    for (const ParamDesc& row : kVariantParams) {
        const Lv2Port& port = plugin->ports()[lv2::kFirstControlPort + row.index];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(port.kind, Lv2Port::Kind::ControlIn);
        EXPECT_EQ(port.name, row.name);
        EXPECT_EQ(port.symbol, lv2::portSymbol(row.name));
        EXPECT_EQ(port.minimum, row.minValue);
        EXPECT_EQ(port.maximum, row.maxValue);
        EXPECT_EQ(port.defaultValue, row.defaultValue);
        EXPECT_EQ(port.toggled, row.kind == ParamKind::Switch);
    }
    const auto& midi = plugin->ports()[lv2::kMidiInPort];
    EXPECT_EQ(midi.kind, Lv2Port::Kind::EventsIn);
    EXPECT_TRUE(midi.supportsMidi);
    EXPECT_EQ(plugin->ports()[lv2::kLeftOutPort].kind, Lv2Port::Kind::AudioOut);
    EXPECT_EQ(plugin->ports()[lv2::kRightOutPort].kind, Lv2Port::Kind::AudioOut);
}

// The same settings and MIDI through the VST file and the bundle: the same samples, at every
// rate and block size, whatever the block boundaries cut.
TEST(Lv2CrossFormat, SameSamplesAsTheVstBuild) {
    struct Case {
        float rate;
        int block;
        std::vector<std::pair<int, float>> settings;  // parameter, normalized
    } cases[] = {
        {44100.0f, 512, {}},
        {48000.0f,
         77,
         {{param::kAttack, 0.03f}, {param::kFilterBypass, 0.0f}, {param::kFilterQuality, 0.37f}}},
        {96000.0f, 1, {{0, 0.8f}, {1, 0.2f}, {2, 0.61f}, {3, 0.49f}, {param::kFilterBypass, 0.0f}}},
        {22050.0f, 1000, {{5, 0.1f}, {6, 0.9f}, {7, 0.05f}, {10, 0.2f}, {14, 0.5f}}},
    };
    constexpr std::int64_t kFrames = 6000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks of " << c.block);
        auto vst = openVst(c.rate, c.block);
        auto lv2 = openBundle(c.rate, c.block);
        ASSERT_TRUE(vst != nullptr && lv2 != nullptr);
        for (const auto& [index, x] : c.settings) {
            vst->setParameter(index, x);
            const Lv2Port& port = lv2->ports()[lv2::kFirstControlPort + index];
            lv2->setControlValue(port.index, Lv2Instance::portValueAt(port, x));
        }
        std::vector<float> right;
        const auto fromLv2 = renderLv2(*lv2, busyPhrase(), kFrames, c.block, &right);
        const auto fromVst = renderVst(*vst, busyPhrase(), kFrames, c.block);
        EXPECT_TRUE(anySound(fromVst, 0, fromVst.size()));
        EXPECT_EQ(firstDifference(fromLv2, fromVst), -1);
        EXPECT_EQ(firstDifference(fromLv2, right), -1);
    }
}

// A note in the middle of a block sounds from its own frame on; all sound off at a frame
// silences from there.
TEST(Lv2Midi, EventsTakeEffectAtTheirFrames) {
    auto plugin = openBundle(44100.0f, 512);
    ASSERT_NE(plugin, nullptr);
    plugin->setControlValue(param::kAttack, 0.0f);
    const auto out =
        renderLv2(*plugin, {{300, shortMessage(0x90, 69, 100)}, {700, shortMessage(0xB0, 120, 0)}},
                  1024, 512);
    EXPECT_FALSE(anySound(out, 0, 300));
    EXPECT_TRUE(anySound(out, 300, 302));
    EXPECT_FALSE(anySound(out, 701, 1024));
}

// Values no generic control sends: out of range they act as the range's end, not a number
// changes nothing, and the output stays finite.
TEST(Lv2Ports, OutOfRangeAndNaNValuesAreHeldInRange) {
    const std::vector<TimedMessage> note = {{0, shortMessage(0x90, 57, 100)}};
    struct Case {
        float value;
        float sameAs;
    } cases[] = {{100.0f, 2.0f},
                 {-5.0f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.5f},
                 {std::numeric_limits<float>::infinity(), 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto odd = openBundle(44100.0f, 256);
        auto plain = openBundle(44100.0f, 256);
        ASSERT_TRUE(odd != nullptr && plain != nullptr);
        odd->setControlValue(param::kAttack, c.value);
        plain->setControlValue(param::kAttack, c.sameAs);
        const auto a = renderLv2(*odd, note, 4096, 256);
        const auto b = renderLv2(*plain, note, 4096, 256);
        EXPECT_EQ(firstDifference(a, b), -1);
        for (float s : a) {
            ASSERT_TRUE(std::isfinite(s));
        }
    }
}

// Save through lilv, instantiate anew, restore: the same control values and the same samples.
TEST(Lv2State, RestoredInstanceSoundsTheSame) {
    auto original = openBundle(48000.0f, 128);
    ASSERT_NE(original, nullptr);
    const std::vector<std::pair<int, float>> settings = {{0, 0.9f},
                                                         {2, 0.3f},
                                                         {param::kAttack, 0.01f},
                                                         {param::kFilterBypass, 0.0f},
                                                         {param::kFilterQuality, 0.6f},
                                                         {14, 0.7f}};
    for (const auto& [index, x] : settings) {
        const Lv2Port& port = original->ports()[index];
        original->setControlValue(port.index, Lv2Instance::portValueAt(port, x));
    }
    std::string error;
    const std::string state = original->saveState(error);
    ASSERT_FALSE(state.empty()) << error;

    auto restored = original->another(error);
    ASSERT_NE(restored, nullptr) << error;
    auto fresh = original->another(error);
    ASSERT_NE(fresh, nullptr) << error;
    ASSERT_TRUE(restored->restoreState(state, error)) << error;
    for (int i = 0; i < kNumParams; ++i) {
        EXPECT_EQ(restored->controlValue(i), original->controlValue(i)) << i;
    }
    const auto expected = renderLv2(*original, busyPhrase(), 5000, 128);
    EXPECT_EQ(firstDifference(renderLv2(*restored, busyPhrase(), 5000, 128), expected), -1);
    // The settings are audible: a fresh instance at the defaults sounds otherwise.
    EXPECT_NE(firstDifference(renderLv2(*fresh, busyPhrase(), 5000, 128), expected), -1);

    EXPECT_FALSE(fresh->restoreState("this is no state", error));
}

// A host that connects only one output, or none for a while, as some do although the ports are
// not optional: each connected output gets the mix it gets when both are connected, and time
// goes on while none is.
TEST(Lv2Outputs, EveryConnectedOutputIsWrittenWhateverElseIs) {
    constexpr std::int64_t kFrames = 6000;
    constexpr int kBlock = 500;
    auto both = openBundle(44100.0f, kBlock);
    ASSERT_NE(both, nullptr);
    both->setControlValue(param::kFilterBypass, 0.0f);
    const auto expected = renderLv2(*both, busyPhrase(), kFrames, kBlock);
    ASSERT_TRUE(anySound(expected, 0, expected.size()));

    struct Case {
        const char* name;
        bool left;
        bool right;
        std::int64_t unconnectedUntil;  // before this frame neither output is connected
    } cases[] = {
        {"left only", true, false, 0},
        {"right only", false, true, 0},
        {"none, then left only", true, false, 2000},
        {"none, then both", true, true, 3500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plugin = openBundle(44100.0f, kBlock);
        ASSERT_NE(plugin, nullptr);
        plugin->setControlValue(param::kFilterBypass, 0.0f);
        plugin->activate();
        const int heard = c.left ? 0 : 1;
        std::int64_t position = 0;
        const auto out = renderBlocks(busyPhrase(), kFrames, kBlock, [&](auto& m, int n) {
            const bool silent = position < c.unconnectedUntil;
            plugin->connectAudioOutput(0, c.left && !silent);
            plugin->connectAudioOutput(1, c.right && !silent);
            plugin->run(m, static_cast<std::uint32_t>(n));
            position += n;
            return plugin->audioOutput(heard);
        });
        const auto from = static_cast<std::ptrdiff_t>(c.unconnectedUntil);
        EXPECT_EQ(firstDifference(std::vector<float>(out.begin() + from, out.end()),
                                  std::vector<float>(expected.begin() + from, expected.end())),
                  -1);
    }
}

// A host that places the MIDI sequence 4 bytes past an 8-byte boundary (jalv does) gets the
// same notes as one that aligns it to 8, at every block size.
TEST(Lv2Midi, SequenceAtAFourByteBoundaryPlaysAsAnAlignedOne) {
    for (const int block : {1, 64, 512}) {
        SCOPED_TRACE(testing::Message() << "blocks of " << block);
        auto aligned = openBundle(44100.0f, block);
        auto offset = openBundle(44100.0f, block, 4);
        ASSERT_TRUE(aligned != nullptr && offset != nullptr);
        const auto expected = renderLv2(*aligned, busyPhrase(), 5000, block);
        ASSERT_TRUE(anySound(expected, 0, expected.size()));
        EXPECT_EQ(firstDifference(renderLv2(*offset, busyPhrase(), 5000, block), expected), -1);
    }
}

// Ports the host writes between runs, set back, set to the same value or to NaN: each takes
// effect from the next run on, as the same change through the VST file's setParameter between
// the same blocks does.
TEST(Lv2Ports, ChangesBetweenRunsTakeEffectAtTheNextRun) {
    constexpr int kBlock = 64;
    constexpr std::int64_t kFrames = 80 * kBlock;
    struct Change {
        int block;
        int index;
        float x;  // normalized; NaN sets the port to NaN and the VST file not at all
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Change> changes = {
        {3, param::kFilterBypass, 0.0f},
        {10, param::kAttack, 0.3f},
        {10, param::kVolume, 0.4f},
        {11, param::kVolume, 0.4f},
        {25, param::kVolume, 0.9f},
        {30, param::kFilterQuality, 0.8f},
        {31, param::kFilterQuality, nan},
        {40, param::kVolume, 0.2f},
        {41, param::kFilterBypass, 1.0f},
        {55, param::kFilterBypass, 0.0f},
        {60, 0, 0.7f},
        {70, param::kVolume, 0.4f},
    };
    auto vst = openVst(44100.0f, kBlock);
    auto unchangedVst = openVst(44100.0f, kBlock);
    auto lv2 = openBundle(44100.0f, kBlock);
    ASSERT_TRUE(vst != nullptr && unchangedVst != nullptr && lv2 != nullptr);
    auto changesAt = [&](std::int64_t position, auto apply) {
        for (const Change& change : changes) {
            if (change.block * kBlock == position) {
                apply(change);
            }
        }
    };
    std::int64_t position = 0;
    lv2->activate();
    const auto fromLv2 = renderBlocks(busyPhrase(), kFrames, kBlock, [&](auto& m, int n) {
        changesAt(position, [&](const Change& c) {
            const Lv2Port& port = lv2->ports()[lv2::kFirstControlPort + c.index];
            lv2->setControlValue(port.index,
                                 std::isnan(c.x) ? c.x : Lv2Instance::portValueAt(port, c.x));
        });
        position += n;
        lv2->run(m, static_cast<std::uint32_t>(n));
        return lv2->audioOutput(0);
    });
    position = 0;
    const auto unchanged = renderVst(*unchangedVst, busyPhrase(), kFrames, kBlock);
    vst->start();
    const auto changedVst = renderBlocks(busyPhrase(), kFrames, kBlock, [&](auto& m, int n) {
        changesAt(position, [&](const Change& c) {
            if (!std::isnan(c.x)) {
                vst->setParameter(c.index, c.x);
            }
        });
        position += n;
        vst->process(m, n);
        return vst->output(0);
    });
    EXPECT_EQ(firstDifference(fromLv2, changedVst), -1);
    // The changes are heard, from the first changed block on.
    const std::int64_t parted = firstDifference(fromLv2, unchanged);
    EXPECT_NE(parted, -1);
    EXPECT_GE(parted, 3 * kBlock);
}

}  // namespace
}  // namespace orvanta
