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

struct LowpassState {
    float z1 = 0.0f;
    float z2 = 0.0f;
};

// `damping` is Q: the gain at the cutoff is 1 / damping.
inline float lowpassStep(LowpassState& state, float x, float cutoff, float damping,
                         float sampleRate) {
    const float limited = std::min(cutoff, kMaxCutoffRatio * sampleRate);
    const float angle = kPi * limited / sampleRate;
    const float c = 1.0f / std::tan(angle);
    const float a1 = 1.0f / (1.0f + damping * c + c * c);
    const float a2 = 2.0f * a1;
    const float a3 = a1;
    const float b1 = 2.0f * (1.0f - c * c) * a1;
    const float b2 = (1.0f - damping * c + c * c) * a1;
    const float y = a1 * x + state.z1;
    state.z1 = a2 * x - b1 * y + state.z2;
    state.z2 = a3 * x - b2 * y;
    return y;
}

}  // namespace orvanta
