// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A song as dense as real ones get for ten voices: two choruses of a twelve-bar blues at
// 120 bpm, 48 s. Four-note chords struck twice a bar, a walking bass and a melody of eighths
// and sixteenths, every note released, so that voices are held, released and taken again all
// the time. The same every time: the melody comes from a fixed pseudo-random sequence.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace orvanta::bench {

constexpr int kSongTicksPerQuarter = 480;
constexpr double kSongSecondsPerQuarter = 0.5;  // 120 bpm

struct SongEvent {
    std::int64_t tick;
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
};

inline std::vector<SongEvent> denseSong() {
    constexpr int q = kSongTicksPerQuarter;
    constexpr int kBarTicks = 4 * q;
    // Roots of the twelve bars (C, F, G), as semitones above C.
    constexpr std::array<int, 12> kBars = {0, 5, 0, 0, 5, 5, 0, 0, 7, 5, 0, 7};
    constexpr std::array<int, 6> kBlues = {0, 3, 5, 6, 7, 10};
    std::vector<SongEvent> events;
    auto note = [&](std::int64_t at, int length, int key, int velocity) {
        events.push_back(
            {at, 0x90, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity)});
        events.push_back({at + length, 0x80, static_cast<std::uint8_t>(key), 0});
    };
    std::uint32_t random = 12345;
    auto next = [&](std::uint32_t range) {
        random = random * 1664525u + 1013904223u;
        return (random >> 16) % range;
    };
    int melody = 72;
    for (int chorus = 0; chorus < 2; ++chorus) {
        for (int bar = 0; bar < 12; ++bar) {
            const std::int64_t start = std::int64_t{chorus * 12 + bar} * kBarTicks;
            const int root = 48 + kBars[bar];
            // Chords on 1 and on the and of 2, root, third, fifth and seventh.
            for (const auto& [at, length] :
                 {std::pair{0, 3 * q / 2}, std::pair{3 * q / 2, 2 * q}}) {
                for (const int step : {0, 4, 7, 10}) {
                    note(start + at, length - q / 8, root + step, 70 + static_cast<int>(next(20)));
                }
            }
            // The bass walks up the chord a quarter at a time.
            const std::array<int, 4> walk = {0, 4, 7, 9};
            for (int beat = 0; beat < 4; ++beat) {
                note(start + beat * q, q - q / 10, root - 12 + walk[beat], 100);
            }
            // The melody: eighths, now and then two sixteenths, now and then a rest.
            for (std::int64_t at = 0; at < kBarTicks;) {
                const int length = next(4) == 0 ? q / 4 : q / 2;
                if (next(8) != 0) {
                    const int degree = static_cast<int>(next(kBlues.size()));
                    const int target =
                        60 + kBars[bar] + kBlues[degree] + 12 * static_cast<int>(next(2));
                    melody = std::clamp(target, 60, 88);
                    note(start + at, length - q / 16, melody, 80 + static_cast<int>(next(40)));
                }
                at += length;
            }
        }
    }
    // In time order; at the same tick a note ends before one starts, so a key struck again sounds.
    std::stable_sort(events.begin(), events.end(), [](const SongEvent& a, const SongEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : (a.status == 0x80 && b.status != 0x80);
    });
    return events;
}

// The song's length: its last event.
inline std::int64_t denseSongTicks() {
    return denseSong().back().tick;
}

}  // namespace orvanta::bench
