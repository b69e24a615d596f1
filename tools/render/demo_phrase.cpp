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

// A minor: a rising and falling melody over a walking bass, then A minor, F, G and A minor
// chords with the melody's last note on top.
constexpr DemoNote kNotes[] = {
    // melody
    {0, 1, 69, 100},
    {1, 1, 72, 96},
    {2, 1, 76, 104},
    {3, 0.5, 74, 92},
    {3.5, 0.5, 72, 88},
    {4, 1, 71, 98},
    {5, 1, 67, 94},
    {6, 2, 69, 100},
    // bass under the melody
    {0, 2, 45, 80},
    {2, 2, 41, 80},
    {4, 2, 43, 80},
    {6, 2, 45, 80},
    // chords
    {8, 2, 45, 90},
    {8, 2, 57, 84},
    {8, 2, 60, 84},
    {8, 2, 64, 84},
    {10, 2, 41, 90},
    {10, 2, 57, 84},
    {10, 2, 60, 84},
    {10, 2, 65, 84},
    {12, 2, 43, 90},
    {12, 2, 59, 84},
    {12, 2, 62, 84},
    {12, 2, 67, 84},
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
