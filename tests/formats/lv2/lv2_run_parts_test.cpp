// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The two pieces of the plug-in's run that decide what work a call does: which control ports it
// takes, and which MIDI events it reads out of the host's sequence, at any alignment.
#include <gtest/gtest.h>

#include <lv2/atom/forge.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "formats/lv2/changed_controls.h"
#include "formats/lv2/midi_sequence.h"

namespace orvanta::lv2 {
namespace {

struct Taken {
    int index;
    float value;
    bool operator==(const Taken&) const = default;
};

std::vector<Taken> takeChanged(ChangedControls& controls) {
    std::vector<Taken> taken;
    controls.takeChanged([&](int index, float value) { taken.push_back({index, value}); });
    return taken;
}

// Only a value that differs from the last one taken is taken, once; what is left alone, or not
// connected, is never taken; a reconnected port is taken once, whatever its value.
TEST(ChangedControls, TakesOnlyWhatChangedSinceTheLastRun) {
    std::array<float, kNumParams> ports{};
    ChangedControls controls;
    for (int i = 0; i < kNumParams; ++i) {
        ports[i] = static_cast<float>(i) * 0.5f;
        if (i != 4) {
            controls.connect(i, &ports[i]);
        }
    }
    EXPECT_EQ(takeChanged(controls).size(), std::size_t(kNumParams - 1));
    EXPECT_TRUE(takeChanged(controls).empty());

    ports[7] = 0.25f;
    ports[14] = 3.0f;
    ports[4] = 99.0f;  // not connected
    EXPECT_EQ(takeChanged(controls), (std::vector<Taken>{{7, 0.25f}, {14, 3.0f}}));
    EXPECT_TRUE(takeChanged(controls).empty());

    ports[7] = 3.5f;  // back to where it was before the last run
    EXPECT_EQ(takeChanged(controls), (std::vector<Taken>{{7, 3.5f}}));

    ports[2] = std::numeric_limits<float>::quiet_NaN();
    ASSERT_EQ(takeChanged(controls).size(), 1u);
    EXPECT_TRUE(takeChanged(controls).empty());
    ports[3] = -0.0f;  // not the same bits as 1.5, nor as 0
    EXPECT_EQ(takeChanged(controls).size(), 1u);

    controls.connect(4, &ports[4]);
    EXPECT_EQ(takeChanged(controls), (std::vector<Taken>{{4, 99.0f}}));
    controls.connect(9, nullptr);
    ports[9] = 1234.0f;
    EXPECT_TRUE(takeChanged(controls).empty());
}

constexpr LV2_URID kMidi = 7;
constexpr LV2_URID kOther = 8;

struct Event {
    std::int64_t frame;
    LV2_URID type;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Event&) const = default;
};

// A sequence written by the atom forge at `offset` bytes past an 8-byte boundary.
struct SequenceBuffer {
    alignas(8) std::array<std::uint8_t, 1024> bytes{};
    const LV2_Atom_Sequence* sequence = nullptr;

    SequenceBuffer(std::size_t offset, const std::vector<Event>& events) {
        LV2_URID_Map map{nullptr, [](LV2_URID_Map_Handle, const char*) -> LV2_URID { return 1; }};
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &map);
        lv2_atom_forge_set_buffer(&forge, bytes.data() + offset, bytes.size() - offset);
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_sequence_head(&forge, &frame, 0);
        for (const Event& event : events) {
            lv2_atom_forge_frame_time(&forge, event.frame);
            lv2_atom_forge_atom(&forge, static_cast<std::uint32_t>(event.bytes.size()), event.type);
            lv2_atom_forge_write(&forge, event.bytes.data(),
                                 static_cast<std::uint32_t>(event.bytes.size()));
        }
        lv2_atom_forge_pop(&forge, &frame);
        sequence = reinterpret_cast<const LV2_Atom_Sequence*>(bytes.data() + offset);
    }
};

std::vector<Event> midiEventsOf(const LV2_Atom_Sequence* sequence) {
    std::vector<Event> read;
    forEachMidiEvent(sequence, kMidi,
                     [&](std::int64_t frame, const std::uint8_t* bytes, std::uint32_t size) {
                         read.push_back({frame, kMidi, {bytes, bytes + size}});
                     });
    return read;
}

// Aligned to 8 bytes or only to 4, as hosts give them: the MIDI events in order, with their
// frames and bytes, others passed over; an empty sequence is known as empty.
TEST(MidiSequence, ReadsTheMidiEventsAtAnyAlignment) {
    const std::vector<Event> events = {
        {0, kMidi, {0x90, 60, 100}},
        {3, kOther, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {3, kMidi, {0xC0, 5}},
        {200, kMidi, {0xF8}},
        {511, kMidi, {0xF0, 1, 2, 3, 4, 5, 0xF7}},
        {511, kMidi, {0x80, 60, 0}},
    };
    std::vector<Event> midi;
    for (const Event& e : events) {
        if (e.type == kMidi) {
            midi.push_back(e);
        }
    }
    for (const std::size_t offset : {0, 4}) {
        SCOPED_TRACE(offset);
        const SequenceBuffer full(offset, events);
        EXPECT_FALSE(sequenceIsEmpty(full.sequence));
        EXPECT_EQ(midiEventsOf(full.sequence), midi);
        const SequenceBuffer empty(offset, {});
        EXPECT_TRUE(sequenceIsEmpty(empty.sequence));
        EXPECT_TRUE(midiEventsOf(empty.sequence).empty());
    }
}

// A sequence whose size cuts its last event, or ends inside an event's header, gives the events
// before it and reads nothing past its end.
TEST(MidiSequence, AnEventCutByTheSequencesEndIsNotRead) {
    const std::vector<Event> events = {{0, kMidi, {0x90, 60, 100}}, {5, kMidi, {0x90, 64, 100}}};
    // The second event's header starts after the sequence's own and the first event's 24 bytes.
    const std::uint32_t secondAt = sizeof(LV2_Atom_Sequence_Body) + 24;
    for (const std::uint32_t size : {secondAt + 18, secondAt + 16, secondAt + 8, secondAt}) {
        SCOPED_TRACE(size);
        SequenceBuffer cut(4, events);
        std::memcpy(cut.bytes.data() + 4, &size, sizeof size);
        EXPECT_EQ(midiEventsOf(cut.sequence), (std::vector<Event>{events[0]}));
    }
}

}  // namespace
}  // namespace orvanta::lv2
