// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The MIDI events of an atom sequence, read without trusting the host's alignment: some hosts
// place the sequence at 4 bytes past an 8-byte boundary, where an event's 64-bit time may not be
// read in place. Every header is copied out; the offsets between events are the format's, counted
// from the sequence. An event that runs past the sequence's end ends the reading.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>

namespace orvanta::lv2 {

// True when the sequence holds no event at all: nothing need be done for it.
inline bool sequenceIsEmpty(const LV2_Atom_Sequence* sequence) {
    LV2_Atom atom;
    std::memcpy(&atom, sequence, sizeof atom);
    return atom.size < sizeof(LV2_Atom_Sequence_Body) + sizeof(LV2_Atom_Event);
}

// Calls handle(frames, bytes, size) for each event of type midiEvent, in order. bytes points
// into the host's buffer; frames is the event's time as the host gave it.
template <typename Handle>
void forEachMidiEvent(const LV2_Atom_Sequence* sequence, LV2_URID midiEvent, Handle&& handle) {
    LV2_Atom atom;
    std::memcpy(&atom, sequence, sizeof atom);
    const auto* base = reinterpret_cast<const std::uint8_t*>(sequence);
    const std::uint64_t end = sizeof(LV2_Atom) + std::uint64_t{atom.size};
    std::uint64_t at = sizeof(LV2_Atom_Sequence);
    while (at + sizeof(LV2_Atom_Event) <= end) {
        LV2_Atom_Event event;
        std::memcpy(&event, base + at, sizeof event);
        const std::uint64_t body = at + sizeof(LV2_Atom_Event);
        if (body + event.body.size > end) {
            return;
        }
        if (event.body.type == midiEvent) {
            handle(event.time.frames, base + body, event.body.size);
        }
        at = body + ((std::uint64_t{event.body.size} + 7u) & ~std::uint64_t{7});
    }
}

}  // namespace orvanta::lv2
