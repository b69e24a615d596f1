// The resonant low-pass that all filtered voices step in turn: a second-order bilinear low-pass
// in transposed direct form II, its coefficients recomputed from each voice's cutoff every frame.
// The one state pair chains the voices of a frame, which is part of the instrument's sound.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math_constants.h"

namespace orvanta {

// Below half the sample rate, so the poles stay inside the unit circle.
constexpr float kMaxCutoffRatio = 0.49f;
// Above 0 Hz, where the coefficients would divide by tan(0); no note's cutoff gets this low.
constexpr float kMinCutoff = 1.0f;
// Damping at or below 0 has no stable filter; "fQual" reaches this only from values outside 0..1.
constexpr float kMinDamping = 0.01f;
// A stable filter fed by one voice (|x| <= 1, gain at most 1 / 0.1) keeps its state within about
// 12. Voices of very different cutoffs chained through the one state can make it grow without
// bound; the state is cleared as soon as it leaves this range or stops being a number.
constexpr double kMaxState = 32.0;

// The coefficients and the state are in double precision: for a low cutoff at a high sample rate
// (note 0 at 192 kHz) the poles lie so close to 1 that single-precision coefficients round them
// onto or outside the unit circle, and the shared state would grow without bound.
struct LowpassState {
    double z1 = 0.0;
    double z2 = 0.0;
};

// `damping` is Q: the gain at the cutoff is 1 / damping.
inline float lowpassStep(LowpassState& state, float x, float cutoff, float damping,
                         float sampleRate) {
    // Written so that a cutoff or damping that is not a number takes the limit.
    const float highest = kMaxCutoffRatio * sampleRate;
    const float limited = cutoff < highest ? (cutoff > kMinCutoff ? cutoff : kMinCutoff) : highest;
    const float angle = kPi * limited / sampleRate;
    const double c = 1.0f / std::tan(angle);
    const double q = damping > kMinDamping ? damping : kMinDamping;
    const double a1 = 1.0 / (1.0 + q * c + c * c);
    const double a2 = 2.0 * a1;
    const double a3 = a1;
    const double b1 = 2.0 * (1.0 - c * c) * a1;
    const double b2 = (1.0 - q * c + c * c) * a1;
    const double y = a1 * x + state.z1;
    state.z1 = a2 * x - b1 * y + state.z2;
    state.z2 = a3 * x - b2 * y;
    if (!(std::fabs(state.z1) <= kMaxState && std::fabs(state.z2) <= kMaxState)) {
        state = {};
    }
    return static_cast<float>(y);
}

}  // namespace orvanta
