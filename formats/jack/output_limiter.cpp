// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formats/jack/output_limiter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace orvanta {
namespace {

// The released gain is set to the target once it is this close below it, so that it reaches 1,
// and the signal passes untouched again, in a known time.
constexpr double kReleaseSnap = 1e-5;

// A NaN fails every comparison and an infinity exceeds FLT_MAX, so both become 0. Let through, an
// infinite peak would need gain 0, and infinity times 0 is NaN.
float finiteOrZero(float x) {
    return std::fabs(x) <= FLT_MAX ? x : 0.0f;
}

}  // namespace

float OutputLimiter::ceiling() {
    // 10^(-0.3/20) is about 0.966.
    static const float value = std::pow(10.0f, kCeilingDb / 20.0f);
    return value;
}

std::uint32_t OutputLimiter::lookAheadAt(float sampleRate) {
    const double rate = sampleRate > 0.0f ? static_cast<double>(sampleRate) : 44100.0;
    // At 48 kHz 0.0015 s gives 72 frames, at 44.1 kHz 66.15 rounds to 66. The lower bound of 1
    // matters because process() takes a remainder by this number.
    return static_cast<std::uint32_t>(
        std::clamp(std::lround(kLookAheadSeconds * rate), 1L, long{kMaxLookAhead}));
}

void OutputLimiter::setSampleRate(float sampleRate) {
    const double rate = sampleRate > 0.0f ? static_cast<double>(sampleRate) : 44100.0;
    ceiling_ = ceiling();
    lookAhead_ = lookAheadAt(sampleRate);
    releaseStep_ = 1.0 - std::exp(-1.0 / (kReleaseSeconds * rate));
    // Must follow the new lookAhead_, from which reset() computes the sum.
    reset();
}

void OutputLimiter::reset() {
    delayedLeft_.fill(0.0f);
    delayedRight_.fill(0.0f);
    delayPosition_ = 0;
    neededFirst_ = 0;
    neededCount_ = 0;
    frame_ = 0;
    released_.fill(1.0);
    releasedPosition_ = 0;
    releasedBelowOne_ = 0;
    // Matches the ones just filled in: lookAhead_ + 1 entries of 1.0.
    releasedSum_ = static_cast<double>(lookAhead_ + 1);
    release_ = 1.0;
    gain_ = 1.0f;
}

void OutputLimiter::process(float* left, float* right, std::uint32_t frames) {
    const float top = ceiling_;
    const std::uint32_t window = lookAhead_ + 1;
    const std::uint32_t queueSize = static_cast<std::uint32_t>(needed_.size());
    float smallest = 1.0f;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const float inLeft = finiteOrZero(left[i]);
        const float inRight = finiteOrZero(right[i]);
        // Both channels share one gain, so limiting does not shift the stereo image.
        const float peak = std::max(std::fabs(inLeft), std::fabs(inRight));
        const float need = peak > top ? top / peak : 1.0f;

        // The smallest need of the frames from lookAhead_ ago to now.
        while (neededCount_ > 0 &&
               needed_[(neededFirst_ + neededCount_ - 1) % queueSize].gain >= need) {
            // An older entry that needs no less reduction than the new one, yet expires sooner,
            // can never be the minimum again.
            --neededCount_;
        }
        needed_[(neededFirst_ + neededCount_) % queueSize] = {frame_, need};
        ++neededCount_;
        // With a look-ahead of 72, frame 100 keeps frames 28 to 100. The entry just added is never
        // dropped, so the queue is not empty afterwards.
        while (needed_[neededFirst_].frame + lookAhead_ < frame_) {
            neededFirst_ = (neededFirst_ + 1) % queueSize;
            --neededCount_;
        }
        const double target = needed_[neededFirst_].gain;

        // Down at once, back up slowly; never above the target.
        if (target <= release_) {
            release_ = target;
        } else {
            release_ += releaseStep_ * (target - release_);
            if (target - release_ < kReleaseSnap) {
                release_ = target;
            }
            release_ = std::min(release_, target);
        }

        double& oldest = released_[releasedPosition_];
        // An integer count, unlike the running sum, cannot drift, so it decides when the gain is
        // exactly 1.
        releasedBelowOne_ -= oldest < 1.0 ? 1 : 0;
        releasedBelowOne_ += release_ < 1.0 ? 1 : 0;
        releasedSum_ += release_ - oldest;
        oldest = release_;
        releasedPosition_ = (releasedPosition_ + 1) % window;
        if (releasedBelowOne_ == 0) {
            releasedSum_ = static_cast<double>(window);  // exact again: no drift
            gain_ = 1.0f;
        } else {
            // When a peak leaves the delay, every value in this mean dates from its arrival or
            // later and is no larger than the gain it needs.
            gain_ = static_cast<float>(releasedSum_ / static_cast<double>(window));
        }

        // Reading the slot before overwriting it gives a delay of exactly lookAhead_ frames.
        const float outLeft = delayedLeft_[delayPosition_];
        const float outRight = delayedRight_[delayPosition_];
        delayedLeft_[delayPosition_] = inLeft;
        delayedRight_[delayPosition_] = inRight;
        delayPosition_ = (delayPosition_ + 1) % lookAhead_;
        if (releasedBelowOne_ == 0) {
            left[i] = outLeft;
            right[i] = outRight;
        } else {
            left[i] = std::clamp(outLeft * gain_, -top, top);
            right[i] = std::clamp(outRight * gain_, -top, top);
        }
        smallest = std::min(smallest, gain_);
        ++frame_;
    }
    // Another thread may reset the value to 1 meanwhile. A failed exchange reloads seen, so the
    // smaller gain is kept either way.
    float seen = smallestGain_.load(std::memory_order_relaxed);
    while (smallest < seen &&
           !smallestGain_.compare_exchange_weak(seen, smallest, std::memory_order_acq_rel)) {
    }
}

}  // namespace orvanta
