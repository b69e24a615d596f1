// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The sustain pedal in front of the engine: which note-offs it holds back and when it lets them
// go, and that a note it holds sounds exactly as a note whose key is held that long.
#include <gtest/gtest.h>

#include <vector>

#include "formats/jack/instrument_core.h"
#include "formats/jack/sustain_pedal.h"
#include "presets/preset_bank.h"

namespace orvanta {
namespace {

// A message as the test compares and prints it.
struct Msg {
    int frame, status, data1, data2;
    // Memberwise equality lets EXPECT_EQ compare whole vectors, so a message sent with the right
    // bytes but at the wrong frame still fails.
    bool operator==(const Msg&) const = default;
};

// gtest finds PrintTo by argument-dependent lookup, so it has to stay in Msg's own namespace.
// std::hex sticks to the stream, hence std::dec before the data bytes.
void PrintTo(const Msg& m, std::ostream* out) {
    *out << "{" << m.frame << ", 0x" << std::hex << m.status << std::dec << ", " << m.data1 << ", "
         << m.data2 << "}";
}

Msg msg(int frame, int status, int d1, int d2) {
    return {frame, status, d1, d2};
}

// The casts are required because braces refuse to narrow an int to a byte. Values above 255 would
// be cut silently, so the tables must keep to byte range.
MidiMessage toMidi(const Msg& m) {
    return {m.frame, static_cast<std::uint8_t>(m.status), static_cast<std::uint8_t>(m.data1),
            static_cast<std::uint8_t>(m.data2)};
}

// `in` is fed in order and `out` is the complete expected output, including the order of messages
// at one frame. Pedal messages (controller 64) are consumed, so they appear in no `out`.
struct PedalCase {
    const char* what;
    std::vector<Msg> in;
    std::vector<Msg> out;
};

// In the restart case the note-off of frame 2 is held. The strike at frame 3 then sends that
// note-off first and the new note-on after it, both at frame 3. Nothing is left to send at
// pedal-up in frame 4, and the note-off of frame 6 passes straight through.
TEST(SustainPedal, HoldsNoteOffsUntilPedalUpAndRestartsAStruckKey) {
    const PedalCase cases[] = {
        {"no pedal: notes pass",
         {msg(0, 0x90, 60, 100), msg(5, 0x80, 60, 0)},
         {msg(0, 0x90, 60, 100), msg(5, 0x80, 60, 0)}},
        {"a note-off under the pedal goes at pedal-up",
         {msg(0, 0x90, 60, 100), msg(1, 0xB0, 64, 127), msg(5, 0x80, 60, 0), msg(9, 0xB0, 64, 0)},
         {msg(0, 0x90, 60, 100), msg(9, 0x80, 60, 0)}},
        {"velocity 0 is a note-off; 64 is down and 63 up",
         {msg(0, 0xB0, 64, 64), msg(1, 0x90, 60, 100), msg(2, 0x90, 60, 0), msg(3, 0xB0, 64, 63)},
         {msg(1, 0x90, 60, 100), msg(3, 0x80, 60, 0)}},
        {"a key struck again under the pedal restarts its note",
         {msg(0, 0xB0, 64, 127), msg(1, 0x90, 60, 100), msg(2, 0x80, 60, 0), msg(3, 0x90, 60, 90),
          msg(4, 0xB0, 64, 0), msg(6, 0x80, 60, 0)},
         {msg(1, 0x90, 60, 100), msg(3, 0x80, 60, 0), msg(3, 0x90, 60, 90), msg(6, 0x80, 60, 0)}},
        {"a key still down at pedal-up keeps its note",
         {msg(0, 0x90, 62, 100), msg(1, 0xB0, 64, 127), msg(2, 0xB0, 64, 0), msg(3, 0x80, 62, 0)},
         {msg(0, 0x90, 62, 100), msg(3, 0x80, 62, 0)}},
        {"every held note goes at pedal-up, a note played twice twice",
         {msg(0, 0xB0, 64, 127), msg(0, 0x90, 60, 100), msg(0, 0x90, 60, 100),
          msg(0, 0x90, 64, 100), msg(1, 0x80, 60, 0), msg(1, 0x80, 60, 0), msg(1, 0x80, 64, 0),
          msg(7, 0xB0, 64, 0)},
         {msg(0, 0x90, 60, 100), msg(0, 0x90, 60, 100), msg(0, 0x90, 64, 100), msg(7, 0x80, 60, 0),
          msg(7, 0x80, 60, 0), msg(7, 0x80, 64, 0)}},
        {"the pedal of one channel holds nothing of another",
         {msg(0, 0xB1, 64, 127), msg(1, 0x90, 60, 100), msg(2, 0x80, 60, 0), msg(3, 0x91, 61, 100),
          msg(4, 0x81, 61, 0), msg(5, 0xB0, 64, 0), msg(6, 0xB1, 64, 0)},
         {msg(1, 0x90, 60, 100), msg(2, 0x80, 60, 0), msg(3, 0x91, 61, 100), msg(6, 0x81, 61, 0)}},
        {"all notes off ends what the pedal holds; other messages pass",
         {msg(0, 0xB0, 64, 127), msg(1, 0x90, 60, 100), msg(2, 0x80, 60, 0), msg(3, 0xB0, 123, 0),
          msg(4, 0xB0, 1, 5), msg(5, 0xE0, 0, 64), msg(6, 0xB0, 64, 0)},
         {msg(1, 0x90, 60, 100), msg(3, 0xB0, 123, 0), msg(4, 0xB0, 1, 5), msg(5, 0xE0, 0, 64)}},
    };
    for (const PedalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new pedal for each case, so no pedal position or held note leaks into the next.
        SustainPedal pedal;
        std::vector<Msg> out;
        for (const Msg& m : c.in) {
            // One input may call back not at all (a held note-off), once, or several times:
            // pedal-up at frame 7 of the repeated-note case sends three note-offs.
            pedal.handle(toMidi(m), [&](const MidiMessage& sent) {
                out.push_back({sent.deltaFrames, sent.status, sent.data1, sent.data2});
            });
        }
        EXPECT_EQ(out, c.out);
    }
}

PresetBank oneSustainedSound() {
    PresetBank bank;
    bank.instrument = "Korvel";
    FactoryPreset sound{"Held", {}};
    // Starting from a fresh table gives every parameter a value; only the two set below differ
    // from it.
    ParamTable table;
    for (int i = 0; i < kNumParams; ++i) {
        sound.values[i] = table.getParameter(i);
    }
    sound.values[6] = 1.0f;  // Sustain at the top: a held note does not die away
    // Pedal-up leaves under 700 frames, about 16 ms, before the render ends, so a long release
    // would break the near-silence check on the last sample.
    sound.values[7] = 0.0f;  // the shortest Release
    bank.presets = {sound};
    return bank;
}

// The messages of one process call, with frames counted from the start of that block.
struct Block {
    std::vector<BlockMidi> messages;
};

// Returns the left channel only; `right` is scratch that each block reuses. The last argument to
// process is the block's absolute start frame: 0, 256, 512 and so on.
std::vector<float> render(InstrumentCore& core, const std::vector<Block>& blocks,
                          std::uint32_t size) {
    std::vector<float> out(blocks.size() * size), right(size);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        core.process(blocks[b].messages, out.data() + b * size, right.data(), size, b * size);
    }
    return out;
}

// Through the whole core: a note the pedal holds plays sample for sample as one whose key is
// held until pedal-up; the pedal of another channel than the one listened to does nothing.
TEST(SustainPedal, AHeldNoteSoundsAsAKeyHeldUntilPedalUp) {
    const PresetBank bank = oneSustainedSound();
    constexpr std::uint32_t kSize = 256;
    // `0x90 | ch` is an int, so it needs the cast back to a byte; channel 1 gives 0x91.
    const auto on = [](std::uint32_t f, std::uint8_t ch = 0) {
        return BlockMidi{f, {static_cast<std::uint8_t>(0x90 | ch), 60, 100}, 3};
    };
    const auto off = [](std::uint32_t f, std::uint8_t ch = 0) {
        return BlockMidi{f, {static_cast<std::uint8_t>(0x80 | ch), 60, 0}, 3};
    };
    const auto pedal = [](std::uint32_t f, std::uint8_t value, std::uint8_t ch = 0) {
        return BlockMidi{f, {static_cast<std::uint8_t>(0xB0 | ch), 64, value}, 3};
    };
    // Separate cores with the same bank, rate and preset, so only the messages can make their
    // outputs differ.
    InstrumentCore pedalled(bank, 44100.0f);
    InstrumentCore held(bank, 44100.0f);
    InstrumentCore released(bank, 44100.0f);
    for (InstrumentCore* core : {&pedalled, &held, &released}) {
        core->selectPreset(0);
    }
    // The key goes up at frame 40, but the pedal holds the note until frame 77 of the third block,
    // absolute frame 2 * 256 + 77 = 589.
    const std::vector<float> a =
        render(pedalled, {{{on(0), pedal(10, 127), off(40)}}, {}, {{pedal(77, 0)}}, {}, {}}, kSize);
    const std::vector<float> b = render(held, {{{on(0)}}, {}, {{off(77)}}, {}, {}}, kSize);
    const std::vector<float> c = render(released, {{{on(0), off(40)}}, {}, {}, {}, {}}, kSize);
    EXPECT_EQ(a, b);
    // Shows that the release time is audible; otherwise the equality above would prove nothing.
    EXPECT_NE(a, c);
    // Held through the third block, silent at the end.
    EXPECT_GT(std::abs(a[2 * kSize + 50]), 0.0f);
    EXPECT_LT(std::abs(a.back()), 1e-6f);

    // Channels count from 0 here, so 1 matches status 0x91. The channel 0 pedal and note-on must
    // be ignored, and a pedal-up with no pedal-down before it must change nothing, which leaves
    // the plain release at frame 40.
    InstrumentCore secondChannel(bank, 44100.0f);
    secondChannel.selectPreset(0);
    secondChannel.setChannel(1);
    const std::vector<float> d = render(
        secondChannel,
        {{{on(0, 1), pedal(10, 127, 0), off(40, 1), on(50, 0)}}, {}, {{pedal(77, 0, 1)}}, {}, {}},
        kSize);
    EXPECT_EQ(d, c);
}

}  // namespace
}  // namespace orvanta
