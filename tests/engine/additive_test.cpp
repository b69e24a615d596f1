// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The additive instrument's harmonics and its level-referenced release.
#include <gtest/gtest.h>

#include <cmath>

#include "params/param_ids.h"
#include "tests/engine/engine_rig.h"

namespace orvanta::test {
namespace {

// Defaults: 1 x fundamental + 0.333 x third harmonic, over 4: a peak a little below a quarter.
TEST(AdditiveOscillator, DefaultPeakIsALittleBelowAQuarterAfterTheAttack) {
    EngineRig rig;
    rig.noteOn(69);
    rig.render(0);
    const int attackFrames = static_cast<int>(rig.engine.voice(0).ampAttackLeft);
    rig.render(attackFrames - 1);
    const std::vector<float> out = rig.render(1 + 2 * 101);  // two periods of 440 Hz
    EXPECT_NEAR(1.0f, rig.engine.voice(0).ampLevel, 0.01f);
    float peak = 0;
    for (float sample : out) {
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(peak, 0.23f);
    EXPECT_LT(peak, 0.25f);
}

TEST(AdditiveOscillator, EachWeightPlaysItsHarmonic) {
    for (int harmonic = 1; harmonic <= 4; ++harmonic) {
        SCOPED_TRACE(harmonic);
        EngineRig rig;
        for (int h = 1; h <= 4; ++h) {
            rig.setReal(param::kAmp1 + h - 1, h == harmonic ? 1.0f : 0.0f);
        }
        rig.setReal(param::kAttack, 0);
        rig.noteOn(45);
        const std::vector<float> out = rig.render(22050);
        EXPECT_NEAR(110.0 * harmonic, measureFrequency(out, 44100), 0.005 * 110 * harmonic);
    }
}

// A release runs from the level reached. A level that is 0 or below never releases and gets a
// finite rate; a level already below -60 dB falls from where it stands instead of growing.
TEST(AdditiveRelease, RatesStayFiniteAndNeverRise) {
    struct Case {
        int framesHeld;
        bool sounding;
    };
    for (const Case c : {Case{0, false}, Case{5, true}, Case{20, true}}) {
        SCOPED_TRACE(c.framesHeld);
        EngineRig rig;
        rig.noteOn(60);
        rig.render(c.framesHeld);
        const float atRelease = rig.engine.voice(0).ampLevel;
        ASSERT_LT(atRelease, 0.001f);
        rig.noteOff(60);
        rig.render(0);
        // The voice as it stands now; each call reads the engine again.
        const auto v = [&rig] { return rig.engine.voice(0); };
        EXPECT_TRUE(std::isfinite(v().ampReleaseRate));
        EXPECT_TRUE(std::isfinite(v().filterReleaseRate));
        if (!c.sounding) {
            EXPECT_EQ(0.0f, v().ampReleaseRate);
            EXPECT_EQ(0.0f, v().filterReleaseRate);
        } else {
            EXPECT_LT(v().ampReleaseRate, 0.0f);
        }
        const std::vector<float> out = rig.render(4 * 22057);
        EXPECT_LE(v().ampLevel, atRelease);
        EXPECT_EQ(0.0f, v().ampLevel);
        float peak = 0;
        for (float sample : out) {
            peak = std::max(peak, std::fabs(sample));
        }
        EXPECT_LE(peak, atRelease);
    }
}

}  // namespace
}  // namespace orvanta::test
