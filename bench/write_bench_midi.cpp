// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the MIDI files the host comparison plays (bench/compare-hosts.sh), as standard MIDI
// files of format 0: write_bench_midi KIND OUT.mid, where KIND is
//   song            the render benchmark's dense song (bench/dense_song.h);
//   ten-held        notes 48, 51, ... 75 held together for 10 s;
//   ten-held-busy   the same, with a note-on that no slot takes (note 100) every 16 frames at
//                   44.1 kHz, as in the render benchmark's scenario of a note event every 16.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/dense_song.h"

namespace {

using orvanta::bench::SongEvent;

void putNumber(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A MIDI variable-length quantity: seven bits a byte, the high bit on in all but the last.
void putDelta(std::vector<std::uint8_t>& out, std::uint64_t value) {
    std::uint8_t bytes[10];
    int n = 0;
    do {
        bytes[n++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1) {
        out.push_back(bytes[--n] | 0x80);
    }
    out.push_back(bytes[0]);
}

struct Piece {
    int ticksPerQuarter = 480;
    std::uint32_t microsecondsPerQuarter = 500000;
    std::vector<SongEvent> events;  // in time order
};

Piece tenHeld(bool busy) {
    // 1000 ticks a quarter at 362 812 microseconds a quarter: a tick is 16.0000 frames at 44.1 kHz.
    constexpr std::int64_t kTicks = 27563;  // 10 s
    Piece piece{1000, 362812, {}};
    for (int note = 48; note <= 75; note += 3) {
        piece.events.push_back({0, 0x90, static_cast<std::uint8_t>(note), 100});
    }
    for (std::int64_t tick = 1; busy && tick < kTicks; ++tick) {
        piece.events.push_back({tick, 0x90, 100, 100});
    }
    for (int note = 48; note <= 75; note += 3) {
        piece.events.push_back({kTicks, 0x80, static_cast<std::uint8_t>(note), 0});
    }
    return piece;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[1] : "";
    Piece piece;
    if (kind == "song") {
        piece = {orvanta::bench::kSongTicksPerQuarter,
                 static_cast<std::uint32_t>(orvanta::bench::kSongSecondsPerQuarter * 1e6),
                 orvanta::bench::denseSong()};
    } else if (kind == "ten-held" || kind == "ten-held-busy") {
        piece = tenHeld(kind == "ten-held-busy");
    } else {
        std::fprintf(stderr, "usage: write_bench_midi song|ten-held|ten-held-busy OUT.mid\n");
        return 2;
    }
    std::vector<std::uint8_t> track;
    putDelta(track, 0);
    track.insert(track.end(), {0xFF, 0x51, 0x03});
    putNumber(track, piece.microsecondsPerQuarter, 3);
    std::int64_t last = 0;
    for (const SongEvent& e : piece.events) {
        putDelta(track, static_cast<std::uint64_t>(e.tick - last));
        last = e.tick;
        track.insert(track.end(), {e.status, e.data1, e.data2});
    }
    putDelta(track, 0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd'};
    putNumber(file, 6, 4);
    putNumber(file, 0, 2);
    putNumber(file, 1, 2);
    putNumber(file, static_cast<std::uint32_t>(piece.ticksPerQuarter), 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    putNumber(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());

    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "write_bench_midi: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
