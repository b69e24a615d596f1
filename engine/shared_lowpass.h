// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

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

// The coefficients and the state are in double precision: for a low cutoff at a high sample rate
// (note 0 at 192 kHz) the poles lie so close to 1 that single-precision coefficients round them
// onto or outside the unit circle, and the shared state would grow without bound.
struct LowpassState {
    double z1 = 0.0;
    double z2 = 0.0;
};

// a2 = 2 a1 and a3 = a1 are formed where they are used.
struct LowpassCoefficients {
    double a1;
    double b1;
    double b2;
};

// The argument of the tangent: pi x cutoff / fs, the cutoff held within kMinCutoff and
// kMaxCutoffRatio x fs. Written so that a cutoff that is not a number takes the upper limit.
inline float lowpassAngle(float cutoff, float sampleRate) {
    const float highest = kMaxCutoffRatio * sampleRate;
    const float limited = cutoff < highest ? (cutoff > kMinCutoff ? cutoff : kMinCutoff) : highest;
    return kPi * limited / sampleRate;
}

// Q, held at kMinDamping or above (also when it is not a number).
inline double lowpassDamping(float damping) {
    return damping > kMinDamping ? damping : kMinDamping;
}

// `cotangent` is 1 / tan(angle); `damping` is Q: the gain at the cutoff is 1 / Q.
inline LowpassCoefficients lowpassCoefficients(float cotangent, float damping) {
    const double c = cotangent;
    const double q = lowpassDamping(damping);
    const double a1 = 1.0 / (1.0 + q * c + c * c);
    return {a1, 2.0 * (1.0 - c * c) * a1, (1.0 - q * c + c * c) * a1};
}

// One step of the shared state with one voice's coefficients.
inline float lowpassRun(LowpassState& state, const LowpassCoefficients& k, float x) {
    const double a2 = 2.0 * k.a1;
    const double a3 = k.a1;
    const double y = k.a1 * x + state.z1;
    state.z1 = a2 * x - k.b1 * y + state.z2;
    state.z2 = a3 * x - k.b2 * y;
    return static_cast<float>(y);
}

// A state that is no longer a number (only inputs far outside any sane range get there) starts
// again from rest.
inline void restartIfNotFinite(LowpassState& state) {
    if (!std::isfinite(state.z1) || !std::isfinite(state.z2)) {
        state = {};
    }
}

}  // namespace orvanta
