// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Keeps the chain of filtered voices through the one shared filter state from blasting.
//
// Each voice's step maps the state (z1, z2) to (z2 - b1 z1, -b2 z1) plus terms of its input, so
// a frame of the chain maps it by the product of those matrices. Every voice's filter alone is
// stable, but the product of different ones need not be: some chords make the state grow
// exponentially from frame to frame, and voices of very different cutoffs (a low note beside one
// whose cutoff sits near half the sample rate) amplify it from step to step. Two guards, both
// scaling the state rather than clearing it, and neither acting on a chain that behaves:
// - a frame whose product has an eigenvalue outside the unit circle has its state scaled before
//   each step, so that over the frame it shrinks as fast as the frame's slowest single voice;
// - after any voice's step, a state larger than that voice's filter alone reaches from its own
//   input is scaled back to that reach. Left alone, ten voices reading one state that a pair of
//   very different voices has lifted would all play it at once.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/shared_lowpass.h"

namespace orvanta {

// The homogeneous part of a frame of the chain: state after = map x state before.
struct ChainMap {
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double det = 1.0;  // the product of the steps' b2, kept apart for accuracy
};

// Appends one voice's step to the frame's map.
inline void chainThrough(ChainMap& m, double b1, double b2) {
    const double r11 = m.m21 - b1 * m.m11;
    const double r12 = m.m22 - b1 * m.m12;
    m.m21 = -b2 * m.m11;
    m.m22 = -b2 * m.m12;
    m.m11 = r11;
    m.m12 = r12;
    m.det *= b2;
}

// True when the map has an eigenvalue outside the unit circle (Jury's test for a 2 x 2 map), or
// is no longer a number.
inline bool chainGrows(const ChainMap& m) {
    const double trace = m.m11 + m.m22;
    return !(std::fabs(trace) <= 1.0 + m.det && std::fabs(m.det) < 1.0);
}

// The largest eigenvalue magnitude of the map.
inline double chainRadius(const ChainMap& m) {
    const double trace = m.m11 + m.m22;
    const double discriminant = trace * trace - 4.0 * m.det;
    if (discriminant < 0.0) {
        return std::sqrt(std::fabs(m.det));
    }
    return 0.5 * (std::fabs(trace) + std::sqrt(discriminant));
}

// The pole radius of one voice's filter, 1 / (1 + b1 / z + b2 / z^2).
inline double poleRadius(double b1, double b2) {
    const double discriminant = b1 * b1 - 4.0 * b2;
    if (discriminant < 0.0) {
        return std::sqrt(std::fabs(b2));
    }
    return 0.5 * (std::fabs(b1) + std::sqrt(discriminant));
}

// The factor for the state before each of a frame's `steps` steps: 1 when the frame's chain does
// not grow; otherwise the frame then shrinks the state by 1 / radius, and at least like `steps`
// steps of its slowest single voice (pole radius `largestPole`). The factor thus goes to 1 as
// the chain's radius comes down to 1, so that the guard sets in and lets go without a click.
inline double chainStepScale(const ChainMap& m, double largestPole, int steps) {
    if (steps < 2 || !chainGrows(m)) {
        return 1.0;
    }
    const double radius = chainRadius(m);
    const double shrink = std::max(std::pow(largestPole, steps), 1.0 / radius) / radius;
    const double scale = std::pow(shrink, 1.0 / steps);
    return std::isfinite(scale) ? scale : 0.0;
}

// The largest gain of the low-pass over all frequencies: 1 / (Q sqrt(1 - Q^2 / 4)) for a
// resonant damping, 1 without resonance.
inline double lowpassPeakGain(double q) {
    return q * q < 2.0 ? 1.0 / (q * std::sqrt(1.0 - 0.25 * q * q)) : 1.0;
}

// How far a resonant filter's transients rise above its steady-state gain: the sum of its
// impulse response is about 4 / pi times its peak gain.
constexpr double kTransientGain = 4.0 / std::numbers::pi;

// What the state may hold after a voice's step: as much as that voice's filter alone reaches
// from its own input. The input stays within `inputBound`; the filter's gain at the note,
// `noteGain`, bounds its output in steady state, kTransientGain times that its transients, and
// each state component stays within the output plus the input.
inline double voiceReach(double noteGain, double inputBound) {
    return inputBound * (1.0 + kTransientGain * std::max(1.0, noteGain));
}

// The filter's gain at the note's frequency, from the cotangent of the filter's angle and the
// tangent of the note's own angle (lowpassAngle of the note's frequency): the bilinear map
// carries the analog 1 / (s^2 + Q s + 1) at w = noteTangent x cotangent.
inline double noteGain(double cotangent, double noteTangent, double q) {
    const double w = noteTangent * cotangent;
    const double w2 = w * w;
    const double below = (1.0 - w2) * (1.0 - w2) + q * q * w2;
    return 1.0 / std::sqrt(below);
}

// A state beyond `reach` keeps its direction and comes back to it.
inline void limitState(double& z1, double& z2, double reach) {
    const double size = std::max(std::fabs(z1), std::fabs(z2));
    if (size > reach) {
        const double scale = reach / size;
        z1 *= scale;
        z2 *= scale;
    }
}

// The chain of one frame as the plain loop runs it: each voice's step is recorded before the
// shared state takes them.
struct FrameChain {
    ChainMap map;
    double largestPole = 0.0;
    int steps = 0;

    void record(const LowpassCoefficients& k) {
        chainThrough(map, k.b1, k.b2);
        largestPole = std::max(largestPole, poleRadius(k.b1, k.b2));
        ++steps;
    }

    double stepScale() const { return chainStepScale(map, largestPole, steps); }
};

}  // namespace orvanta
