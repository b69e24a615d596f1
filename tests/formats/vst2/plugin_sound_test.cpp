// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <cmath>
#include <vector>

#include "params/param_ids.h"
#include "tests/formats/vst2/plugin_file.h"

namespace orvanta::test {
namespace {

using host::MidiMessage;
using host::noteOff;
using host::noteOn;
using host::PluginInstance;

// Plays notes through the loaded plug-in and judges the samples that come out. The tests start an
// instance, then call render, which feeds the events and joins the blocks into one signal for peak
// or the crossing count to measure. One test calls the accumulating process function of the record
// directly and compares it with the replacing one. Others run several instances side by side to
// show that they share neither parameters, program name nor sound.
float peak(std::span<const float> samples) {
    float result = 0.0f;
    for (float s : samples) {
        result = std::max(result, std::abs(s));
    }
    return result;
}

// Renders blocks of blockSize frames, the first one with the given events, into one signal.
std::vector<float> render(PluginInstance& instance, std::vector<MidiMessage> events, int frames,
                          int blockSize = 512, int channel = 0) {
    std::vector<float> signal;
    while (static_cast<int>(signal.size()) < frames) {
        // The last block may be shorter. 132300 frames in blocks of 512 make 258 full blocks and
        // one of 204.
        const int n = std::min(blockSize, frames - static_cast<int>(signal.size()));
        instance.process(events, n);
        // The events belong to the first block only; if they were kept, every block would start
        // the notes again.
        events.clear();
        // Both outputs must carry the same samples, so each test that renders through here checks
        // this too.
        EXPECT_TRUE(std::ranges::equal(instance.output(0), instance.output(1)));
        const auto out = instance.output(channel);
        signal.insert(signal.end(), out.begin(), out.end());
    }
    return signal;
}

// Rising zero crossings per second: the frequency of a tone.
double risingCrossingsPerSecond(const std::vector<float>& signal, float sampleRate) {
    int crossings = 0;
    for (std::size_t i = 1; i < signal.size(); ++i) {
        // Only one side includes zero, so a sample of exactly 0 between a negative and a positive
        // one counts once.
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f) {
            ++crossings;
        }
    }
    return crossings * sampleRate / static_cast<double>(signal.size());
}

class PluginSound : public LoadedPlugin {};

TEST_P(PluginSound, NotesSentAsEventsSound) {
    instance->start();
    // Before the first note the output has to be exactly zero, not merely quiet.
    EXPECT_EQ(peak(render(*instance, {}, 2048)), 0.0f);
    const auto held = render(*instance, {noteOn(60, 100)}, 8192);
    EXPECT_GT(peak(held), 0.01f);
    // The release fades the note out within a few seconds.
    render(*instance, {noteOff(60)}, 44100 * 3);
    EXPECT_LT(peak(render(*instance, {}, 4096)), 1e-3f);
}

TEST_P(PluginSound, EventOffsetDelaysTheNoteToItsFrame) {
    instance->start();
    // With its default of half a second the attack would barely have begun in the 412 frames left
    // after the note starts.
    instance->setParameter(param::kAttack, 0.0f);
    const auto block = render(*instance, {noteOn(69, 127, 100)}, 512);
    EXPECT_EQ(peak(std::span(block).first(100)), 0.0f);
    EXPECT_GT(peak(std::span(block).subspan(100)), 0.01f);
}

TEST_P(PluginSound, SampleRateFromTheHostSetsThePitch) {
    for (float rate : {44100.0f, 48000.0f}) {
        SCOPED_TRACE(rate);
        host::HostSettings settings;
        settings.sampleRate = rate;
        // The rate is part of the settings given at creation, so each rate needs an instance of
        // its own.
        auto player = makeInstance(settings);
        player->start();
        const int second = static_cast<int>(rate);
        auto signal = render(*player, {noteOn(69, 127)}, second / 10 + second);
        // Drops the first tenth of a second, where the note is still fading in. At 44100 this
        // removes 4410 frames and leaves 44100, one full second, so the crossings counted equal
        // the frequency.
        signal.erase(signal.begin(), signal.begin() + second / 10);
        // 440 Hz, give or take the zero crossings a tremolo adds.
        EXPECT_NEAR(risingCrossingsPerSecond(signal, rate), 440.0, 3.0);
    }
}

TEST_P(PluginSound, AccumulatingProcessAddsWhatReplacingWrites) {
    auto replacing = makeInstance();
    auto accumulating = makeInstance();
    replacing->start();
    accumulating->start();
    for (auto* instance : {replacing.get(), accumulating.get()}) {
        instance->setParameter(param::kAttack, 0.0f);  // every note shows from its first frame
    }
    // Long enough for the base to render in pieces; every event keeps its own frame, also those
    // on the first and last frame of a piece and in later pieces.
    constexpr VstInt32 kFrames = 4096;
    // Frames 1023 and 1024 are neighbours, 3000 carries a note-off and a note-on together, and
    // 4095 is the last frame of the block.
    const std::vector<MidiMessage> events = {noteOn(60, 100, 0),   noteOn(67, 90, 1023),
                                             noteOn(72, 90, 1024), noteOff(60, 3000),
                                             noteOn(76, 80, 3000), noteOn(79, 80, 4095)};
    replacing->process(events, kFrames);

    // The record's process function takes no events, so they have to be delivered before it is
    // called.
    accumulating->sendMidi(events);
    // Starting from 0.25 tells adding from overwriting: a rendered sample of 0.5 must give 0.75,
    // while overwriting would leave 0.5.
    std::vector<float> left(kFrames, 0.25f), right(kFrames, 0.25f);
    float* outputs[] = {left.data(), right.data()};
    AEffect* effect = accumulating->effect();
    effect->process(effect, nullptr, outputs, kFrames);

    const auto expected = replacing->output(0);
    // With silence the comparison below would hold without proving that anything was added.
    ASSERT_GT(peak(expected), 0.0f);
    for (VstInt32 i = 0; i < kFrames; ++i) {
        // The comparison is exact, since two fresh instances given the same events must render
        // identical samples. ASSERT stops at the first difference instead of reporting thousands.
        ASSERT_EQ(left[i], 0.25f + expected[i]) << i;
        ASSERT_EQ(right[i], left[i]) << i;
    }
}

TEST_P(PluginSound, TwoInstancesStayIndependent) {
    auto quiet = makeInstance();
    auto loud = makeInstance();
    quiet->start();
    loud->start();
    quiet->setParameter(param::kVolume, 0.0f);
    EXPECT_EQ(quiet->getParameter(param::kVolume), 0.0f);
    EXPECT_EQ(loud->getParameter(param::kVolume), 1.0f);
    // Volume is shown as a level, where 0 has no finite value and 1 reads as zero.
    EXPECT_EQ(quiet->parameterDisplay(param::kVolume), "-oo");
    EXPECT_EQ(loud->parameterDisplay(param::kVolume), "0.000000");

    char name[] = "quiet";
    quiet->dispatch(effSetProgramName, 0, 0, name);
    EXPECT_EQ(loud->programName(), "default");

    const auto quietSound = render(*quiet, {noteOn(60, 100)}, 8192);
    const auto loudSound = render(*loud, {noteOn(60, 100)}, 8192);
    EXPECT_EQ(peak(quietSound), 0.0f);
    EXPECT_GT(peak(loudSound), 0.01f);
    // A third instance created later changes neither.
    auto late = makeInstance();
    EXPECT_EQ(quiet->getParameter(param::kVolume), 0.0f);
    EXPECT_EQ(late->getParameter(param::kVolume), 1.0f);
    // The note was never released, so it must still sound without any new event.
    EXPECT_GT(peak(render(*loud, {}, 512)), 0.01f);
}

TEST_P(PluginSound, HundredInstancesComeAndGo) {
    std::vector<std::unique_ptr<PluginInstance>> instances;
    for (int i = 0; i < 100; ++i) {
        instances.push_back(makeInstance());
        // makeInstance only notes a failure and goes on, so the loop has to stop here before the
        // null pointer is used.
        ASSERT_NE(instances.back(), nullptr);
        instances.back()->start();
        // The notes run from 40 to 79 and then repeat; instance 99 plays 40 + 19 = 59.
        instances.back()->process(std::vector{noteOn(static_cast<std::uint8_t>(40 + i % 40), 100)},
                                  256);
    }
    // All instances go while the fixture still holds the library and its own instance.
    instances.clear();
    // The library is still usable afterwards.
    auto after = makeInstance();
    EXPECT_EQ(after->programName(), "default");
}

INSTANTIATE_TEST_SUITE_P(Files, PluginSound, ::testing::ValuesIn(kPluginFiles), pluginFileName);

}  // namespace
}  // namespace orvanta::test
