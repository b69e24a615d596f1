// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's core: program change and the controller map act at their own frame, and notes
// play exactly as through the plug-in's engine when no control message comes.
#include <gtest/gtest.h>

#include <vector>

#include "formats/jack/instrument_core.h"
#include "instrument/midi_control_map.h"
#include "params/variant_params.h"
#include "presets/preset_bank.h"
#include "tests/engine/allocation_counter.h"

namespace orvanta {
namespace {

// Feeds blocks of hand-made MIDI messages to an InstrumentCore and checks its sound, its
// parameters and its record of changes. Where the sound matters, a second core gets just the note
// and serves as the reference, so any difference comes from the extra messages. A last test counts
// memory allocations while a crowded block is processed.
constexpr float kRate = 44100.0f;
constexpr std::uint32_t kBlock = 256;

// Each parameter has 0.2 in one sound and 0.8 in the other, so a switch of sounds shows in every
// one of them.
PresetBank twoPatches() {
    PresetBank bank;
    bank.instrument = "Korvel";
    FactoryPreset soft{"Soft", {}};
    FactoryPreset loud{"Loud", {}};
    for (int i = 0; i < kNumParams; ++i) {
        soft.values[i] = 0.2f;
        loud.values[i] = 0.8f;
    }
    bank.presets = {soft, loud};
    return bank;
}

// Three bytes are always filled in, but `size` says how many belong to the message: 2 for a
// program change, 1 for a clock tick.
BlockMidi message(std::uint32_t frame, std::uint8_t status, std::uint8_t d1, std::uint8_t d2,
                  std::uint8_t size = 3) {
    return {frame, {status, d1, d2}, size};
}

struct Render {
    std::vector<float> left, right;
};

// The messages go into the first block alone and the rest play on without any, so their frames
// must lie below 256. The host's clock starts at 1000, apart from the core's own count from 0.
Render play(InstrumentCore& core, const std::vector<BlockMidi>& first, int blocks = 4) {
    Render out;
    out.left.resize(kBlock * blocks);
    out.right.resize(kBlock * blocks);
    for (int b = 0; b < blocks; ++b) {
        const std::span<const BlockMidi> messages =
            b == 0 ? std::span<const BlockMidi>(first) : std::span<const BlockMidi>();
        core.process(messages, out.left.data() + b * kBlock, out.right.data() + b * kBlock, kBlock,
                     1000 + b * kBlock);
    }
    return out;
}

TEST(InstrumentCore, ProgramChangeSelectsAFactorySoundAtItsFrame) {
    const PresetBank bank = twoPatches();
    InstrumentCore changed(bank, kRate);
    InstrumentCore plain(bank, kRate);
    changed.selectPreset(0);
    plain.selectPreset(0);
    // 0xC3 is a program change on the fourth channel; its data byte 1 picks the second sound.
    const Render a = play(changed, {message(0, 0x90, 60, 100), message(100, 0xC3, 1, 0, 2)});
    const Render b = play(plain, {message(0, 0x90, 60, 100)});
    EXPECT_EQ(changed.currentPreset(), 1);
    for (int i = 0; i < kNumParams; ++i) {
        // The bank holds normalized values while the core reports real ones, so a separate table
        // converts 0.8 for the comparison.
        EXPECT_EQ(changed.parameters().getRealValue(i), [&] {
            ParamTable table;
            table.setParameter(i, 0.8f);
            return table.getRealValue(i);
        }()) << i;
    }
    // Up to the message's frame both played the first sound; after it, not.
    for (std::uint32_t f = 0; f < 100; ++f) {
        ASSERT_EQ(a.left[f], b.left[f]) << f;
    }
    EXPECT_NE(std::vector<float>(a.left.begin() + 100, a.left.end()),
              std::vector<float>(b.left.begin() + 100, b.left.end()));
    // A program the bank does not have changes nothing.
    play(changed, {message(0, 0xC0, 2, 0, 2)}, 1);
    EXPECT_EQ(changed.currentPreset(), 1);
}

TEST(InstrumentCore, MappedControllersMoveTheirParameters) {
    const PresetBank bank = twoPatches();
    struct Case {
        int controller;
        std::uint8_t value;
        int parameter;  // -1: none moves
        float normalized;
    };
    // The rows that move something fit parameter = controller - 70, so 74 moves parameter 4.
    // Controllers 69 and 85 sit just outside the mapped ends 70 and 84.
    const Case cases[] = {
        {70, 0, 0, 0.0f},    {70, 64, 0, 64.0f / 127.0f}, {74, 127, 4, 1.0f}, {84, 127, 14, 1.0f},
        {69, 127, -1, 0.0f}, {85, 127, -1, 0.0f},         {120, 0, -1, 0.0f}, {1, 127, -1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        InstrumentCore core(bank, kRate);
        core.selectPreset(0);
        // Discards the changes that selecting the sound may have recorded, so the next call
        // reports the controller's alone.
        core.takeChangedParameters();
        play(core, {message(10, 0xB0, static_cast<std::uint8_t>(c.controller), c.value)}, 1);
        const std::uint32_t changed = core.takeChangedParameters();
        if (c.parameter < 0) {
            EXPECT_EQ(changed, 0u);
            continue;
        }
        // One bit per parameter: for parameter 4 the mask must be exactly 16, which also shows
        // that no other one moved.
        EXPECT_EQ(changed, 1u << c.parameter);
        EXPECT_EQ(core.lastValue(c.parameter), c.normalized);
        ParamTable table;
        table.setParameter(c.parameter, c.normalized);
        EXPECT_EQ(core.parameters().getRealValue(c.parameter), table.getRealValue(c.parameter));
    }
}

TEST(InstrumentCore, ReportsTheFrameOfTheFirstMessage) {
    const PresetBank bank = twoPatches();
    InstrumentCore core(bank, kRate);
    EXPECT_EQ(core.firstEvent().engineFrame, -1);
    std::vector<float> left(kBlock), right(kBlock);
    core.process({}, left.data(), right.data(), kBlock, 5000);
    const BlockMidi note[] = {message(17, 0x90, 60, 100)};
    core.process(note, left.data(), right.data(), kBlock, 5000 + kBlock);
    // The same note again, one block later, must not replace the frame recorded for the first.
    core.process(note, left.data(), right.data(), kBlock, 5000 + 2 * kBlock);
    // The empty block took 256 frames, so the note at 17 is engine frame 273 and, with the host's
    // clock at 5000 when the first block began, host frame 5273.
    EXPECT_EQ(core.firstEvent().engineFrame, kBlock + 17);
    EXPECT_EQ(core.firstEvent().hostFrame, 5000u + kBlock + 17);
    EXPECT_EQ(core.framesRendered(), 3 * kBlock);
}

TEST(InstrumentCore, SystemMessagesAndStrayBytesAreIgnored) {
    const PresetBank bank = twoPatches();
    InstrumentCore core(bank, kRate);
    InstrumentCore plain(bank, kRate);
    // A clock tick, a data byte where a status belongs, and a message for mapped controller 74
    // that lacks its value. The valid note after them must still play.
    const Render a = play(core, {message(0, 0xF8, 0, 0, 1), message(3, 0x40, 0x40, 0x40),
                                 message(5, 0xB0, 74, 0, 2), message(8, 0x90, 60, 100)});
    const Render b = play(plain, {message(8, 0x90, 60, 100)});
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(core.takeChangedParameters(), 0u);
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

// The audio thread's work allocates nothing, whatever the block holds: notes, mapped and other
// controllers, program changes, more messages than one batch.
TEST(InstrumentCore, ABusyBlockAllocatesNothing) {
    const PresetBank bank = twoPatches();
    InstrumentCore core(bank, kRate);
    std::vector<BlockMidi> messages;
    for (std::uint32_t i = 0; i < 200; ++i) {
        const auto frame = static_cast<std::uint32_t>(i);
        switch (i % 5) {
            case 0:
                messages.push_back(message(frame, 0x90, 40 + i % 40, 100));
                break;
            case 1:
                messages.push_back(message(frame, 0xB0, 70 + i % 15, i % 128));
                break;
            case 2:
                messages.push_back(message(frame, 0xC0, i % 3, 0, 2));
                break;
            case 3:
                // Ends the note begun three messages earlier: i = 8 releases 45, which i = 5
                // started.
                messages.push_back(message(frame, 0x80, 40 + (i - 3) % 40, 0));
                break;
            default:
                messages.push_back(message(frame, 0xB1, 1, 64));
                break;
        }
    }
    std::vector<float> left(512), right(512);
    // Read only after the messages and buffers exist, so that their own allocations are not
    // counted.
    const long before = test::gAllocations.load();
    core.process(messages, left.data(), right.data(), 512, 0);
    // An empty block follows, so rendering the voices still sounding is covered as well.
    core.process({}, left.data(), right.data(), 512, 512);
    EXPECT_EQ(test::gAllocations.load(), before);
}

}  // namespace
}  // namespace orvanta
