// SPDX-FileCopyrightText: 2027 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The cubics that give a following filter's terms (a cutoff that follows the LFO) against the
// exact terms, over the whole range of offsets they cover, for low and high notes at every usual
// rate and across Q; and the notes and Q they must not serve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/following_filter.h"
#include "engine/shared_lowpass.h"

namespace orvanta::test {
namespace {

double cubicAt(const double (&terms)[kFollowingTerms], double offset) {
    return ((terms[3] * offset + terms[2]) * offset + terms[1]) * offset + terms[0];
}

double noteFrequency(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

struct Largest {
    double a1 = 0;       // relative
    double b1 = 0;       // absolute
    double b2 = 0;       // relative to 1 - b2, the pole's distance from the unit circle
    double tangent = 0;  // relative
};

// The largest differences over the offsets the cubics cover, against the exact terms of each
// offset's angle.
Largest largestDifferences(const FollowingFilter& p) {
    Largest d;
    constexpr int kSteps = 200;
    for (int i = 0; i <= kSteps; ++i) {
        const double offset = p.widestOffset * (2.0 * i / kSteps - 1.0);
        const double t = std::tan(static_cast<double>(p.noteAngle) + offset);
        const double below = t * t + p.damping * t + 1.0;
        const double a1 = t * t / below;
        const double b1 = 2.0 * (t * t - 1.0) / below;
        const double b2 = (t * t - p.damping * t + 1.0) / below;
        d.a1 = std::max(d.a1, std::fabs(cubicAt(p.a1, offset) - a1) / a1);
        d.b1 = std::max(d.b1, std::fabs(cubicAt(p.b1, offset) - b1));
        // b2 as the render loop forms it from a1 and b1: 1 + b1 + b2 = 4 a1.
        const double derived = std::fma(4.0, cubicAt(p.a1, offset), -1.0) - cubicAt(p.b1, offset);
        d.b2 = std::max(d.b2, std::fabs(derived - b2) / (1.0 - b2));
        d.tangent = std::max(d.tangent, std::fabs(cubicAt(p.tangent, offset) - t) / t);
    }
    return d;
}

TEST(FollowingFilter, CubicsGiveTheExactTermsOverTheirRange) {
    const float rates[] = {8000, 22050, 44100, 96000, 192000};
    const int notes[] = {0, 12, 36, 60, 84, 108, 120, 127};
    const double dampings[] = {kMinDamping, 0.1, 0.5, 2.0, kFollowingMaxDamping};
    int served = 0;
    for (float rate : rates) {
        for (int note : notes) {
            const float frequency = static_cast<float>(noteFrequency(note));
            if (frequency + 2.0f >= kMaxCutoffRatio * rate) {
                continue;  // beyond the upper limit: see the next test
            }
            for (double damping : dampings) {
                SCOPED_TRACE(testing::Message()
                             << "rate " << rate << ", note " << note << ", Q " << damping);
                FollowingFilter p{};
                prepareFollowingFilter(p, frequency, rate, damping);
                ASSERT_TRUE(p.usable);
                const Largest d = largestDifferences(p);
                // Below the single-precision rounding of the angle that every frame's terms
                // carry anyway (about 1e-7 of the cotangent). The largest come from the lowest
                // notes at 8 kHz and the largest Q: a1 6e-9, b1 1.2e-12, b2 3.2e-10.
                EXPECT_LT(d.a1, 3e-8);
                EXPECT_LT(d.b1, 1e-11);
                EXPECT_LT(d.b2, 1e-9);
                EXPECT_LT(d.tangent, 1e-13);
                ++served;
            }
        }
    }
    EXPECT_GT(served, 0);
}

// The note's cutoff, moved by the widest offset, must stay within lowpassAngle's limits, and Q
// within the range the cubics hold for; a note, a rate or Q that changes is taken up.
TEST(FollowingFilter, ServesOnlyNotesClearOfTheLimits) {
    struct Case {
        const char* what;
        float frequency;
        float rate;
        double damping;
        bool usable;
    };
    const float rate = 22050;
    const float highest = kMaxCutoffRatio * rate;
    const Case cases[] = {
        {"a middle note", 440, rate, 0.1, true},
        {"just clear of the upper limit", highest - 1.1f, rate, 0.1, true},
        {"within the range of the upper limit", highest - 0.5f, rate, 0.1, false},
        {"above the upper limit", highest + 100, rate, 0.1, false},
        {"too low for the range", 2, rate, 0.1, false},
        {"Q beyond the cubics' range", 440, rate, kFollowingMaxDamping * 2, false},
        {"no frequency", std::nanf(""), rate, 0.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FollowingFilter p{};
        prepareFollowingFilter(p, c.frequency, c.rate, c.damping);
        EXPECT_EQ(p.usable, c.usable);
    }
    // The same slot, prepared again for a new Q and then a new note, gives what a fresh slot
    // gives.
    FollowingFilter kept{};
    prepareFollowingFilter(kept, 440, rate, 0.1);
    prepareFollowingFilter(kept, 440, rate, 2.0);
    prepareFollowingFilter(kept, 880, rate, 2.0);
    FollowingFilter fresh{};
    prepareFollowingFilter(fresh, 880, rate, 2.0);
    for (int m = 0; m < kFollowingTerms; ++m) {
        EXPECT_EQ(kept.a1[m], fresh.a1[m]);
        EXPECT_EQ(kept.b1[m], fresh.b1[m]);
        EXPECT_EQ(kept.tangent[m], fresh.tangent[m]);
    }
}

}  // namespace
}  // namespace orvanta::test
