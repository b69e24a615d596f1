// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "host/vst_host.h"

namespace orvanta::host {
namespace {

// The list holds numEvents pointers, more than the two its declaration shows.
const VstMidiEvent* eventAt(VstEvents* list, int i) {
    // Going through the byte offset gives a plain pointer to the slots, so reading slot 2 or 299
    // does not index past the declared bound of the array.
    auto** slots =
        reinterpret_cast<VstEvent**>(reinterpret_cast<char*>(list) + offsetof(VstEvents, events));
    return reinterpret_cast<const VstMidiEvent*>(slots[i]);
}

TEST(EventList, HoldsEveryMessageAsAMidiEventInOrder) {
    const std::vector<MidiMessage> messages = {
        noteOn(69, 100, 10),
        noteOff(69, 300, 3),
        {511, 0xB0, 123, 0},
    };
    EventList list(messages);
    VstEvents* events = list.get();
    ASSERT_EQ(events->numEvents, 3);
    // The channel sits in the low four bits of the status, so the note-off on channel 3 becomes
    // 0x83. Its velocity is 0.
    const unsigned char expected[3][3] = {{0x90, 69, 100}, {0x83, 69, 0}, {0xB0, 123, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const VstMidiEvent* midi = eventAt(events, i);
        EXPECT_EQ(midi->type, kVstMidiType);
        EXPECT_EQ(midi->byteSize, 24);
        EXPECT_EQ(midi->deltaFrames, messages[i].deltaFrames);
        EXPECT_EQ(midi->flags, 0);
        for (int b = 0; b < 3; ++b) {
            // midiData holds plain char, so without the cast 0x90 would compare as a negative
            // number where char is signed.
            EXPECT_EQ(static_cast<unsigned char>(midi->midiData[b]), expected[i][b]);
        }
        EXPECT_EQ(midi->midiData[3], 0);
    }
}

TEST(EventList, EmptyAndReassignedLists) {
    EventList list;
    EXPECT_EQ(list.get()->numEvents, 0);
    std::vector<MidiMessage> many;
    for (int i = 0; i < 300; ++i) {
        // i % 128 keeps the notes valid, while the frame i marks each position, so entry 299 can
        // be recognized.
        many.push_back(noteOn(static_cast<std::uint8_t>(i % 128), 1, i));
    }
    list.assign(many);
    ASSERT_EQ(list.get()->numEvents, 300);
    EXPECT_EQ(eventAt(list.get(), 299)->deltaFrames, 299);
    // The list is used again after a long one, and the old count must not remain.
    list.assign({});
    EXPECT_EQ(list.get()->numEvents, 0);
}

TEST(EventList, MessagesKeepDataBytesInRange) {
    // Data bytes above 127 and channels above 15 would turn into other messages.
    const MidiMessage on = noteOn(200, 255, 0, 17);
    // Channel 17 keeps its low four bits: 17 & 15 = 1.
    EXPECT_EQ(on.status, 0x91);
    // Note 200 is masked to seven bits and becomes 72.
    EXPECT_EQ(on.data1, 200 & 0x7F);
    EXPECT_EQ(on.data2, 127);
}

}  // namespace
}  // namespace orvanta::host
