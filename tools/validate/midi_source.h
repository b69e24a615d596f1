// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// MIDI for the checks: plausible playing, and event lists with arbitrary contents.
#pragma once

#include <cstdint>
#include <vector>

#include "host/vst_host.h"
#include "tools/validate/random_source.h"

namespace orvanta::validate {

// Note-ons and note-offs at random frames of each block, with a few notes held at a time.
class NoteSource {
  public:
    explicit NoteSource(int maxHeld = 6) : maxHeld_(maxHeld) {}

    // This block's messages, frame offsets inside the block (0 for an empty block), in order.
    std::vector<host::MidiMessage> nextBlock(Rng& rng, int frames, double eventsPerBlock = 1.0);
    // Note-offs at frame 0 for every note still held.
    std::vector<host::MidiMessage> releaseAll();
    int held() const { return static_cast<int>(held_.size()); }

  private:
    int maxHeld_;
    std::vector<std::uint8_t> held_;
};

// What a host sends to silence everything: a note-off for every note on every channel, then
// all-sound-off and all-notes-off on every channel.
std::vector<host::MidiMessage> panicMessages();

// An event list with arbitrary contents: unknown event types, system-exclusive dumps, status
// bytes that are data bytes, data bytes that are status bytes, frame offsets before and past the
// block. Every pointer in it is valid and every byteSize honest; the contents are not.
class GarbageEvents {
  public:
    static constexpr int kMaxEvents = 4096;

    GarbageEvents();

    // Fills the list with 0..maxEvents events for a block of `frames`.
    void generate(Rng& rng, int frames, int maxEvents = kMaxEvents);
    VstEvents* get() { return reinterpret_cast<VstEvents*>(header_.data()); }
    int size() const { return count_; }

  private:
    union Slot {
        VstEvent event;
        VstMidiEvent midi;
        VstMidiSysexEvent sysex;
    };
    void fillMidi(Rng& rng, VstMidiEvent& event, int frames);
    void fillSysex(Rng& rng, VstMidiSysexEvent& event, std::vector<char>& dump, int frames);

    std::vector<Slot> slots_;
    std::vector<std::vector<char>> dumps_;
    std::vector<std::byte> header_;
    int count_ = 0;
};

}  // namespace orvanta::validate
