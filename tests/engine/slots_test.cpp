// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Claiming and releasing voice slots, and the MIDI messages that do it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "params/param_ids.h"
#include "tests/engine/engine_rig.h"

namespace orvanta::test {
namespace {

// Sends hand-built MIDI messages to a fresh engine and checks which voice slots end up held,
// released or free. The small builders make the messages, a test sends them through an EngineRig
// and renders, and describeSlots turns the slots into one line of text to compare with the
// expected one. Further tests look past the slot status: at the levels a reclaimed or silenced
// voice keeps, and at the samples themselves when messages that change nothing are mixed in. The
// builders leave the frame offset at 0, so messages act in the order of the list unless at() gives
// them a frame.
MidiMessage on(int note, int velocity = 100, int channel = 0) {
    return {0, static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(note),
            static_cast<std::uint8_t>(velocity)};
}
MidiMessage off(int note, int channel = 0) {
    return {0, static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(note), 0};
}
MidiMessage cc(int controller, int value = 0, int channel = 0) {
    return {0, static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(controller),
            static_cast<std::uint8_t>(value)};
}
// Consecutive notes, so on an empty engine note first + i lands in slot i. A run longer than the
// ten slots shows what happens to the surplus.
std::vector<MidiMessage> noteRun(int first, int count) {
    std::vector<MidiMessage> run;
    for (int i = 0; i < count; ++i) {
        run.push_back(on(first + i));
    }
    return run;
}
// The left side is taken by value and extended, so both operands stay as they were. A braced list
// cannot be an operand, hence the spelled-out vectors in the table below.
std::vector<MidiMessage> operator+(std::vector<MidiMessage> a, const std::vector<MidiMessage>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Slots 0..9 as "H60" (held, note 60), "R60" (released) or "F" (free).
std::string describeSlots(const SynthEngine& engine) {
    std::ostringstream text;
    for (int slot = 0; slot < kNumVoices; ++slot) {
        const VoiceState& v = engine.voice(slot);
        if (slot > 0) {
            text << ' ';
        }
        // A free slot hides its note, so a number left in it does not affect the comparison.
        if (v.status == kVoiceFree) {
            text << 'F';
        } else {
            // An unexpected status prints as '?', which matches no expected text. The cast makes
            // the note print as a number even if its type is a character type.
            text << (v.status == kVoiceHeld       ? 'H'
                     : v.status == kVoiceReleased ? 'R'
                                                  : '?')
                 << static_cast<int>(v.note);
        }
    }
    return text.str();
}

// One row of the table: `slots` must use the exact format of describeSlots, ten entries parted by
// single spaces, and `name` becomes part of the test's name.
struct SlotCase {
    const char* name;
    std::vector<MidiMessage> messages;
    const char* slots;
};

// The rules these rows pin down: a note-on takes the lowest released slot, then the lowest free
// one, and is dropped when all ten are held. In NoteOffPrefersAHeldSlot the second 64 reclaims
// slot 0 after 60 is released; the first note-off of 64 then releases slot 0, and the second skips
// it for slot 2, which is still held.
const SlotCase kSlotCases[] = {
    {"FirstNoteTakesSlot0", {on(69)}, "H69 F F F F F F F F F"},
    {"EleventhNoteIsDropped", noteRun(60, 11), "H60 H61 H62 H63 H64 H65 H66 H67 H68 H69"},
    {"NoteOffReleasesItsSlot", {on(60), on(62), off(60)}, "R60 H62 F F F F F F F F"},
    {"LowestReleasedSlotIsClaimedFirst",
     {on(60), on(62), on(64), off(62), off(60), on(67)},
     "H67 R62 H64 F F F F F F F"},
    {"ReleasedBeforeFree", {on(60), off(60), on(62)}, "H62 F F F F F F F F F"},
    {"DuplicateNotesTakeTwoSlots", {on(60), on(60)}, "H60 H60 F F F F F F F F"},
    {"FirstNoteOffOfADuplicateReleasesTheLowerSlot",
     {on(60), on(60), off(60)},
     "R60 H60 F F F F F F F F"},
    {"SecondNoteOffOfADuplicateReleasesTheHigherSlot",
     {on(60), on(60), off(60), off(60)},
     "R60 R60 F F F F F F F F"},
    // A held slot of the note is released before a lower released one of the same note.
    {"NoteOffPrefersAHeldSlot",
     {on(60), on(62), on(64), off(60), on(64), off(64), off(64)},
     "R64 H62 R64 F F F F F F F"},
    {"AnyChannelPlaysAndReleases",
     {on(60, 100, 15), on(62, 100, 9), off(60, 3)},
     "R60 H62 F F F F F F F F"},
    {"UnknownNoteOffChangesNothing", {on(60), off(61)}, "H60 F F F F F F F F F"},
    {"NoteOffOfNote0MarksAFreeSlotReleased", {off(0)}, "R0 F F F F F F F F F"},
    {"ReleasedFreeSlotStaysClaimable", {off(0), on(50)}, "H50 F F F F F F F F F"},
    {"Velocity0IsANoteOff", {on(60), on(62), on(60, 0)}, "R60 H62 F F F F F F F F"},
    {"AllNotesOffReleasesEveryHeldSlot", noteRun(60, 3) + std::vector<MidiMessage>{cc(123, 0, 5)},
     "R60 R61 R62 F F F F F F F"},
    {"AllSoundOffReleasesEveryHeldSlot", noteRun(60, 3) + std::vector<MidiMessage>{cc(120)},
     "R60 R61 R62 F F F F F F F"},
    {"OtherMessagesAreIgnored",
     {on(60),
      cc(7, 10),
      cc(64, 127),
      cc(121),
      {0, 0xA0, 60, 50},
      {0, 0xC0, 5, 0},
      {0, 0xE0, 0, 64},
      {0, 0xF8, 0, 0}},
     "H60 F F F F F F F F F"},
    {"AllHeldThenOneReleasedTakesTheNextNote",
     noteRun(60, 10) + std::vector<MidiMessage>{on(90), off(65), on(91)},
     "H60 H61 H62 H63 H64 H91 H66 H67 H68 H69"},
};

class Slots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(Slots, EndInTheExpectedState) {
    EngineRig rig;
    rig.send(GetParam().messages);
    rig.render(1);
    EXPECT_EQ(GetParam().slots, describeSlots(rig.engine));
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, so a new
// row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Engine, Slots, ::testing::ValuesIn(kSlotCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SlotsReclaimed, KeepTheAmpLevelOfTheReleaseAndRestartTheFilterEnvelope) {
    EngineRig rig;
    rig.setReal(param::kFilterBypass, 0);  // so the filter envelope moves
    rig.noteOn(60);
    rig.render(5000);
    rig.noteOff(60);
    rig.render(2000);
    const float releasedLevel = rig.engine.voice(0).ampLevel;
    ASSERT_GT(releasedLevel, 0.0f);
    ASSERT_GT(rig.engine.voice(0).filterLevel, 0.0f);
    // Slot 0 is released and so comes before the free ones: the new note takes over the voice that
    // is still sounding.
    rig.noteOn(72);
    rig.render(0);
    EXPECT_EQ(releasedLevel, rig.engine.voice(0).ampLevel);
    EXPECT_EQ(0.0f, rig.engine.voice(0).filterLevel);
    rig.render(1);
    // The attack climbs from the level the release had reached, not from 0, by one step per frame.
    EXPECT_FLOAT_EQ(releasedLevel + rig.engine.voice(0).ampAttackStep,
                    rig.engine.voice(0).ampLevel);
}

TEST(SlotsSilenced, AllSoundOffClearsLevelsAndFilterStateAtOnce) {
    EngineRig rig;
    rig.setReal(param::kFilterBypass, 0);
    rig.send(noteRun(60, 4));
    rig.render(3000);
    // Without a filter state other than 0 here, the zeros checked after the message would prove
    // nothing.
    ASSERT_NE(0.0f, rig.engine.filterZ1());
    rig.send({cc(120, 0, 2)});
    const std::vector<float> out = rig.render(512);
    for (const VoiceState& v : rig.engine.voices()) {
        EXPECT_EQ(0.0f, v.ampLevel);
        EXPECT_EQ(0.0f, v.filterLevel);
    }
    EXPECT_EQ(0.0f, rig.engine.filterZ1());
    EXPECT_EQ(0.0f, rig.engine.filterZ2());
    // The message has frame offset 0, so the silence has to begin with the very first sample of
    // the block.
    for (float sample : out) {
        ASSERT_EQ(0.0f, sample);
    }
}

MidiMessage at(int frame, MidiMessage m) {
    m.deltaFrames = frame;
    return m;
}

// Dropped note-ons and note-offs of notes no slot has, among messages that do act, within one
// block: the samples are those of the acting messages alone, each taking effect at its frame.
TEST(SlotsWhenEveryOneIsHeld, MessagesThatChangeNothingLeaveTheSamples) {
    const std::vector<MidiMessage> acting = {at(48, off(65)), at(64, on(91)), at(96, off(60)),
                                             at(112, on(60, 0))};
    // Each note-on here falls where all ten slots are held: 90 before slot 5 is released at 48, 92
    // and 93 after 91 has taken it at 64 and before slot 0 is released at 96. Moved to frame 50 or
    // 100, one of them would claim a slot.
    const std::vector<MidiMessage> inert = {at(16, on(90)), at(32, off(100)), at(80, on(92)),
                                            at(88, on(93)), at(104, off(101))};
    std::vector<MidiMessage> mixed = acting + inert;
    // Joining the two lists leaves the frames out of order; sorting puts the inert messages
    // between the acting ones.
    std::stable_sort(mixed.begin(), mixed.end(), [](const MidiMessage& a, const MidiMessage& b) {
        return a.deltaFrames < b.deltaFrames;
    });
    std::vector<float> renders[2];
    std::string slots[2];
    for (int i = 0; i < 2; ++i) {
        // A new rig for each pass, so both renders start from the same state and differ only in
        // the messages sent.
        EngineRig rig;
        rig.setReal(param::kFilterBypass, 0);
        rig.setReal(param::kNoise, 1);
        rig.send(noteRun(60, 10));
        rig.render(1024, 512);
        rig.send(i == 0 ? acting : mixed);
        renders[i] = rig.render(1024, 512);
        slots[i] = describeSlots(rig.engine);
    }
    EXPECT_EQ("R60 H61 H62 H63 H64 H91 H66 H67 H68 H69", slots[1]);
    EXPECT_EQ(slots[0], slots[1]);
    ASSERT_EQ(renders[0].size(), renders[1].size());
    for (std::size_t k = 0; k < renders[0].size(); ++k) {
        ASSERT_EQ(renders[0][k], renders[1][k]) << "frame " << k;
    }
}

}  // namespace
}  // namespace orvanta::test
