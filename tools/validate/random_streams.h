// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The C library's one random generator (rand, random, the drand48 family) is shared by every
// instance of a plug-in in a process: side by side, instances that draw from it take turns on
// one sequence, and each plays other samples than it would alone. While a RandomStreamScope
// lives, the calling thread's draws and seeds go to a stream of its own instead, so a check can
// give each instance its own generator and compare side-by-side with alone sample for sample.
// The replacements live in random_interpose.cpp, which only the validator executable links
// (POSIX); elsewhere draws reach the C library and are not counted.
#pragma once

#include <cstdint>

namespace orvanta::validate {

class RandomStream {
  public:
    explicit RandomStream(std::uint64_t seed) { reseed(seed); }
    void reseed(std::uint64_t seed) { state_ = seed * 0x9E3779B97F4A7C15ull + 1; }
    // 0 .. 2^31-1, the range of rand and random.
    std::uint32_t next31() { return static_cast<std::uint32_t>(step() >> 33); }
    std::uint32_t next32() { return static_cast<std::uint32_t>(step() >> 32); }
    // [0, 1) with 53 random bits.
    double nextUnit() { return static_cast<double>(step() >> 11) * 0x1.0p-53; }

  private:
    std::uint64_t step() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return state_;
    }
    std::uint64_t state_ = 0;
};

class RandomStreamScope {
  public:
    explicit RandomStreamScope(RandomStream& stream);
    ~RandomStreamScope();
    RandomStreamScope(const RandomStreamScope&) = delete;
    RandomStreamScope& operator=(const RandomStreamScope&) = delete;

  private:
    RandomStream* previous_;
};

// Draws made from the C library's generator (or a stream standing in for it) in this process.
std::uint64_t sharedRandomDraws();

namespace detail {
// For the replacements: the calling thread's stream (null outside a scope), and the count.
RandomStream* activeRandomStream() noexcept;
void countSharedRandomDraw() noexcept;
}  // namespace detail

}  // namespace orvanta::validate
