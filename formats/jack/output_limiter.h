// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's output limiter: what reaches the sound card never passes the ceiling
// (-0.3 dBFS). The output is the input delayed by a short look-ahead (1.5 ms) and multiplied by a
// gain that is exactly 1 while no sample near it passes the ceiling, so a quiet signal goes
// through bit for bit. The gain is the mean, over the look-ahead, of the smallest gain any sample
// in the look-ahead needs (with a slow release): it is a smooth ramp that reaches a peak's gain
// by the time the peak is output, so the ceiling holds by construction; a final clamp at the
// ceiling only takes up rounding. Fixed arrays, no allocation, lock or system call.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace orvanta {

class OutputLimiter {
  public:
    static constexpr float kCeilingDb = -0.3f;
    static constexpr double kLookAheadSeconds = 0.0015;
    static constexpr double kReleaseSeconds = 0.08;
    // Room for the look-ahead up to 192 kHz and beyond; higher rates get a shorter look-ahead.
    static constexpr std::uint32_t kMaxLookAhead = 511;

    static float ceiling();
    // The look-ahead, and so the delay, at a sample rate.
    static std::uint32_t lookAheadAt(float sampleRate);

    explicit OutputLimiter(float sampleRate) { setSampleRate(sampleRate); }
    // Starts afresh at another rate (between blocks).
    void setSampleRate(float sampleRate);
    std::uint32_t lookAheadFrames() const { return lookAhead_; }

    // Limits both channels in place. Audio thread.
    void process(float* left, float* right, std::uint32_t frames);

    // Any thread: the smallest gain applied since the last call (1 when it did nothing).
    float takeSmallestGain() { return smallestGain_.exchange(1.0f, std::memory_order_acq_rel); }
    // The gain applied to the last frame (for tests).
    float currentGain() const { return gain_; }

  private:
    struct Needed {
        std::uint64_t frame;
        float gain;
    };
    void reset();

    // ceiling(), taken outside the audio thread: its first call initialises a static.
    float ceiling_ = 1.0f;
    std::uint32_t lookAhead_ = 1;
    double releaseStep_ = 0.0;

    // The last lookAhead_ input frames, to be output later.
    std::array<float, kMaxLookAhead> delayedLeft_{};
    std::array<float, kMaxLookAhead> delayedRight_{};
    std::uint32_t delayPosition_ = 0;
    // The gains the frames of the look-ahead need, smallest first (a monotonic queue).
    std::array<Needed, kMaxLookAhead + 1> needed_{};
    std::uint32_t neededFirst_ = 0;
    std::uint32_t neededCount_ = 0;
    std::uint64_t frame_ = 0;
    // The released gain of the last lookAhead_ + 1 frames and their sum.
    std::array<double, kMaxLookAhead + 1> released_{};
    std::uint32_t releasedPosition_ = 0;
    std::uint32_t releasedBelowOne_ = 0;
    double releasedSum_ = 0.0;
    double release_ = 1.0;  // in doubles: in floats the slow release stalls short of 1
    float gain_ = 1.0f;
    std::atomic<float> smallestGain_{1.0f};
};

}  // namespace orvanta
