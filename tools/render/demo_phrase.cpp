// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/demo_phrase.h"

#include <algorithm>
#include <cstdint>

namespace orvanta {
namespace {

constexpr int kTicksPerQuarter = 480;
constexpr double kSecondsPerQuarter = 0.5;  // 120 bpm

struct DemoNote {
    double beat;    // start, in quarter notes
    double length;  // in quarter notes
    std::uint8_t key;
    std::uint8_t velocity;
};

// A minor: a melody over a bass line, then A minor, F, G and A minor chords with the melody's
// last note on top. Every note ends a little before the next one on its voice starts, since an
// instrument may begin a note's attack from the level its slot's previous release has reached.
constexpr DemoNote kNotes[] = {
    // melody
    {0, 0.75, 69, 100},
    {1, 0.75, 72, 96},
    {2, 0.75, 76, 104},
    {3, 0.3, 74, 92},
    {3.5, 0.3, 72, 88},
    {4, 0.75, 71, 98},
    {5, 0.75, 67, 94},
    {6, 1.75, 69, 100},
    // bass under the melody
    {0, 1.75, 45, 84},
    {2, 1.75, 41, 84},
    {4, 1.75, 43, 84},
    {6, 1.75, 45, 84},
    // chords
    {8, 1.75, 45, 90},
    {8, 1.75, 57, 84},
    {8, 1.75, 60, 84},
    {8, 1.75, 64, 84},
    {10, 1.75, 41, 90},
    {10, 1.75, 57, 84},
    {10, 1.75, 60, 84},
    {10, 1.75, 65, 84},
    {12, 1.75, 43, 90},
    {12, 1.75, 59, 84},
    {12, 1.75, 62, 84},
    {12, 1.75, 67, 84},
    {14, 2, 45, 96},
    {14, 2, 57, 88},
    {14, 2, 60, 88},
    {14, 2, 64, 88},
    {14, 2, 69, 100},
};

std::uint64_t beatToTick(double beat) {
    return static_cast<std::uint64_t>(beat * kTicksPerQuarter);
}

}  // namespace

MidiSequence demoPhrase() {
    MidiSequence sequence;
    sequence.format = 0;
    sequence.trackCount = 1;
    sequence.ticksPerQuarter = kTicksPerQuarter;
    for (const DemoNote& note : kNotes) {
        MidiEvent on;
        on.tick = beatToTick(note.beat);
        on.status = 0x90;
        on.data1 = note.key;
        on.data2 = note.velocity;
        on.size = 3;
        MidiEvent off = on;
        off.tick = beatToTick(note.beat + note.length);
        off.status = 0x80;
        off.data2 = 64;
        sequence.events.push_back(on);
        sequence.events.push_back(off);
    }
    // Note-offs before note-ons at the same tick, so a repeated key is released first.
    std::stable_sort(sequence.events.begin(), sequence.events.end(),
                     [](const MidiEvent& a, const MidiEvent& b) {
                         if (a.tick != b.tick) {
                             return a.tick < b.tick;
                         }
                         return a.status < b.status;
                     });
    for (MidiEvent& event : sequence.events) {
        event.seconds = static_cast<double>(event.tick) / kTicksPerQuarter * kSecondsPerQuarter;
    }
    sequence.lengthSeconds = sequence.events.back().seconds;
    return sequence;
}

}  // namespace orvanta
