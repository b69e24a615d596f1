// SPDX-FileCopyrightText: 2027 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A filter whose cutoff follows the LFO: the note's frequency plus the filter envelope's level
// times the LFO, so within about 1 Hz of the note. Over so narrow a range of angles a1, b1 and
// the tangent are smooth enough that cubics in the angle's offset from the note's give them to
// double precision: their nearest singularities (where t^2 + q t + 1 = 0, t = tan(angle)) lie an
// angle of order 1 away, the range at most pi x 1 Hz / fs wide. The cubics interpolate the exact
// terms at four Chebyshev nodes, so the render loop forms each frame's terms with six
// multiply-adds instead of a tangent and two divisions (b2 follows from 1 + b1 + b2 = 4 a1). The
// angle itself is rounded as lowpassAngle rounds it: near half the rate that rounding moves the
// cotangent far more than the tangent's own.
#pragma once

#include <cmath>

#include "engine/math_constants.h"
#include "engine/shared_lowpass.h"

namespace orvanta {

constexpr int kFollowingTerms = 4;  // a cubic
// The widest cutoff offset from the note the cubics cover, in Hz: the filter envelope's peak of
// 1 times the LFO's, with room for the rounding of the envelope's steps and of the cutoff. A
// frame beyond it takes the exact terms.
constexpr double kFollowingReach = 1.00390625;  // 1 + 2^-8
// The cubics are not used above this Q: the larger Q, the nearer a singularity comes to the real
// angles (a real root of t^2 + q t + 1 near -1/q).
constexpr double kFollowingMaxDamping = 4.0;

// The cubics of one slot's note: the coefficients of offset^0 .. offset^3, the offset being the
// frame's angle less the note's, both as lowpassAngle forms them.
struct FollowingFilter {
    bool valid;   // the cubics are of the fields below
    bool usable;  // the note's cutoffs stay clear of the limits and Q is within range
    float frequency;
    float sampleRate;
    double damping;
    float noteAngle;     // lowpassAngle of the note
    float widestOffset;  // of the angles the cubics cover
    double nodeTangent[kFollowingTerms];
    double a1[kFollowingTerms];
    double b1[kFollowingTerms];
    double tangent[kFollowingTerms];
};

// The Chebyshev nodes of the offset range, as fractions of it.
inline double followingNode(int j) {
    return std::cos(kTwoPiPrecise * (2 * j + 1) / (4 * kFollowingTerms));
}

// The cubic through the values at the nodes of the offsets within +-`widest`, as coefficients
// of offset^m.
inline void followingCubic(const double (&atNode)[kFollowingTerms], double widest,
                           double (&cubic)[kFollowingTerms]) {
    double chebyshev[kFollowingTerms];
    for (int m = 0; m < kFollowingTerms; ++m) {
        double sum = 0.0;
        for (int j = 0; j < kFollowingTerms; ++j) {
            sum += atNode[j] * std::cos(kTwoPiPrecise * m * (2 * j + 1) / (4 * kFollowingTerms));
        }
        chebyshev[m] = (m == 0 ? 1.0 : 2.0) * sum / kFollowingTerms;
    }
    // T0 = 1, T1 = s, T2 = 2 s^2 - 1, T3 = 4 s^3 - 3 s, with s = offset / widest.
    const double r = widest;
    cubic[0] = chebyshev[0] - chebyshev[2];
    cubic[1] = (chebyshev[1] - 3.0 * chebyshev[3]) / r;
    cubic[2] = 2.0 * chebyshev[2] / (r * r);
    cubic[3] = 4.0 * chebyshev[3] / (r * r * r);
}

// Sets the slot's cubics for the note's frequency, the rate and Q (lowpassDamping of fQual).
inline void prepareFollowingFilter(FollowingFilter& p, float frequency, float sampleRate,
                                   double damping) {
    const bool sameNote = p.valid && p.frequency == frequency && p.sampleRate == sampleRate;
    p.valid = true;
    p.frequency = frequency;
    p.sampleRate = sampleRate;
    p.damping = damping;
    // Every cutoff within a hundredth beyond the range stays within lowpassAngle's limits; the
    // angles' offsets from the note's are exact in single precision (the note at least twice
    // the range).
    const double margin = 1.01 * kFollowingReach;
    const double highest = static_cast<double>(kMaxCutoffRatio * sampleRate);
    p.usable = std::isfinite(frequency) && frequency >= 4.0f &&
               static_cast<double>(frequency) - margin > kMinCutoff &&
               static_cast<double>(frequency) + margin < highest && damping <= kFollowingMaxDamping;
    if (!sameNote) {
        p.noteAngle = lowpassAngle(frequency, sampleRate);
        // The angle of the range's widest offset, with room for the angles' rounding.
        p.widestOffset =
            static_cast<float>(static_cast<double>(kPi) * kFollowingReach / sampleRate * 1.001);
        for (int j = 0; j < kFollowingTerms; ++j) {
            const double angle =
                static_cast<double>(p.noteAngle) + p.widestOffset * followingNode(j);
            p.nodeTangent[j] = std::tan(angle);
        }
    }
    if (!p.usable) {
        return;
    }
    // With c = 1 / t: a1 = 1 / (1 + q c + c^2) = t^2 / (t^2 + q t + 1), and so on.
    double a1[kFollowingTerms], b1[kFollowingTerms];
    for (int j = 0; j < kFollowingTerms; ++j) {
        const double t = p.nodeTangent[j];
        const double below = t * t + damping * t + 1.0;
        a1[j] = t * t / below;
        b1[j] = 2.0 * (t * t - 1.0) / below;
    }
    followingCubic(a1, p.widestOffset, p.a1);
    followingCubic(b1, p.widestOffset, p.b1);
    followingCubic(p.nodeTangent, p.widestOffset, p.tangent);
}

}  // namespace orvanta
