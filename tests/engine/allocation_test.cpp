// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The audio path allocates nothing.
#include <gtest/gtest.h>

#include <vector>

#include "params/param_ids.h"
#include "params/synth_variant.h"
#include "tests/engine/allocation_counter.h"
#include "tests/engine/engine_rig.h"

namespace orvanta::test {
namespace {

// Plays twelve notes with the filter switched in, then a burst of events, and compares the
// allocation counter before and after. The rig, event lists and buffers are built before the first
// reading, because their own allocations would count.
TEST(AudioPath, AllocatesNothing) {
    EngineRig rig;
    rig.setReal(param::kFilterBypass, 0);
    if constexpr (kSynthVariant == SynthVariant::Subtractive) {
        rig.setReal(param::kNoise, 1);
    }
    std::vector<MidiMessage> notes;
    for (int i = 0; i < 12; ++i) {
        // Offsets run from 0 to 77 and notes from 40 to 51, so all twelve fall within the first
        // 512-frame block.
        notes.push_back({i * 7, 0x90, static_cast<std::uint8_t>(40 + i), 100});
    }
    // More note events than the queue holds.
    std::vector<MidiMessage> burst(1500, MidiMessage{3, 0x80, 100, 64});
    burst.push_back({30, 0xB0, 123, 0});
    burst.push_back({40, 0x80, 41, 0});
    // Controller 120 is All Sound Off in MIDI; it comes last of 1503 events.
    burst.push_back({50, 0xB0, 120, 0});
    std::vector<float> left(512), right(512);
    float* channels[2] = {left.data(), right.data()};

    const long before = gAllocations.load();
    rig.engine.processEvents(notes);
    for (int block = 0; block < 20; ++block) {
        rig.engine.processReplacing(channels, 512);
    }
    rig.engine.processEvents(burst);
    rig.engine.processReplacing(channels, 512);
    rig.engine.processReplacing(channels, 0);
    EXPECT_EQ(before, gAllocations.load());
    EXPECT_EQ(0.0f, rig.engine.voice(0).ampLevel);  // the burst did reach the engine
}

}  // namespace
}  // namespace orvanta::test
