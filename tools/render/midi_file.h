// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Standard MIDI files (format 0 and 1) read into one time-ordered list of channel messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvanta {

// One channel voice message (status 0x80..0xEF) at its place in time.
struct MidiEvent {
    std::uint64_t tick = 0;  // absolute position in the file's ticks
    double seconds = 0.0;    // the same position after the tempo map
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint8_t size = 0;  // 2 or 3 bytes
    int track = 0;
};

struct MidiSequence {
    int format = 0;
    int trackCount = 0;
    int ticksPerQuarter = 0;
    int tempoChanges = 0;           // tempo events found in the file
    std::vector<MidiEvent> events;  // merged from all tracks, in time order
    double lengthSeconds = 0.0;     // the latest event or end of track
};

struct MidiReadError {
    std::size_t offset = 0;  // byte offset in the file where the fault was found
    std::string message;
};

// The largest MIDI file read. Songs are a few KiB to a few hundred KiB; this leaves room for
// files of millions of notes while the events read stay within a few hundred MB of memory.
constexpr std::size_t kMaxMidiFileBytes = std::size_t{16} << 20;

// Parses the bytes of a standard MIDI file. Never reads outside `bytes`. On failure returns
// false and fills `error`; `sequence` is then unspecified. More than kMaxMidiFileBytes are
// refused.
bool parseMidiFile(std::span<const std::uint8_t> bytes, MidiSequence& sequence,
                   MidiReadError& error);

// Reads and parses a file: the header first, so that something that is not a MIDI file (or a
// device that never ends) is refused after 14 bytes, then at most kMaxMidiFileBytes. On failure
// returns false with one line in `error` that names the file and, for a malformed file, the byte
// offset.
bool readMidiFile(const std::string& path, MidiSequence& sequence, std::string& error);

constexpr std::int64_t kMaxFrame = std::int64_t{1} << 62;

// The frame nearest to a point in time at the given sample rate, from 0 to kMaxFrame.
std::int64_t secondsToFrame(double seconds, double sampleRate);

}  // namespace orvanta
