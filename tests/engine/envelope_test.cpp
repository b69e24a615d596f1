// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The shape of the amplitude and filter envelopes as the render loop steps them.
#include <gtest/gtest.h>

#include <cmath>

#include "params/param_ids.h"
#include "params/synth_variant.h"
#include "tests/engine/engine_rig.h"

namespace orvanta::test {
namespace {

constexpr bool kSubtractive = kSynthVariant == SynthVariant::Subtractive;

struct EnvelopeCase {
    const char* name;
    int attack, decay, sustain, release;  // parameter indexes of the envelope
    float VoiceState::*level;
    float VoiceState::*attackLeft;
};

const EnvelopeCase kEnvelopes[] = {
    {"Amplitude", param::kAttack, param::kDecay, param::kSustain, param::kRelease,
     &VoiceState::ampLevel, &VoiceState::ampAttackLeft},
    {"Filter", param::kFilterAttack, param::kFilterDecay, param::kFilterSustain,
     param::kFilterRelease, &VoiceState::filterLevel, &VoiceState::filterAttackLeft},
};

class Envelope : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(Envelope, AttacksByOneDecaysToTheScaledSustainAndReleasesSixtyDecibels) {
    const EnvelopeCase& c = GetParam();
    EngineRig rig;
    rig.setReal(param::kFilterBypass, 0);
    rig.setReal(c.attack, 0.1f);
    rig.setReal(c.decay, 0.05f);
    rig.setReal(c.sustain, 0.5f);
    rig.setReal(c.release, 0.2f);
    const int velocity = 100;
    rig.noteOn(60, velocity);
    rig.render(0);
    // The voice as it stands now; each call reads the engine again.
    const auto v = [&rig] { return rig.engine.voice(0); };
    const int attackFrames = static_cast<int>(v().*c.attackLeft);
    ASSERT_EQ(4412, attackFrames);  // floor((0.1 + 0.00005) x 44100)

    // The attack adds 1.0; its last frame also takes the first decay step.
    float peak = 0.0f;
    for (int i = 0; i < attackFrames; ++i) {
        rig.render(1);
        peak = std::max(peak, v().*c.level);
    }
    EXPECT_NEAR(1.0f, peak, 1e-3f);

    rig.render(3000);  // past the decay of 2207 frames
    const float sustainLevel = velocity * (1.0f / 127.0f) * rig.params.getRealValue(c.sustain);
    EXPECT_NEAR(sustainLevel, v().*c.level, 1e-4f);
    const float held = v().*c.level;
    rig.render(1000);
    EXPECT_EQ(held, v().*c.level);

    rig.noteOff(60);
    rig.render(0);
    const int releaseFrames =
        static_cast<int>(std::floor((0.2f + (kSubtractive ? 0.000025f : 0.000171f)) * 44100.0f));
    rig.render(releaseFrames);
    // From the reference value to 0.001 over the release time, to first order: the reference is
    // the sustain parameter in the subtractive instrument and the level reached in the additive.
    const float reference = kSubtractive ? rig.params.getRealValue(c.sustain) : held;
    EXPECT_NEAR(held * 0.001f / reference, v().*c.level, 0.02f * held * 0.001f / reference);
}

INSTANTIATE_TEST_SUITE_P(Engine, Envelope, ::testing::ValuesIn(kEnvelopes),
                         [](const auto& info) { return std::string(info.param.name); });

// A release whose factor 1 + rate would be negative ends at 0 in one frame instead of flipping
// the level below 0, where it would stay and play an inverted voice.
TEST(EnvelopeRelease, NeverDrivesTheLevelBelowZero) {
    EngineRig rig;
    rig.setReal(param::kAttack, 0);
    rig.setReal(param::kDecay, 0);
    rig.setReal(param::kSustain, 1);
    rig.setReal(param::kRelease, 0);
    if constexpr (!kSubtractive) {
        // The additive release measures from the level: a sustain level beyond 1 (a host value
        // outside 0..1) exceeds what 7 frames can take down by 60 dB.
        rig.setReal(param::kSustain, 2);
    }
    rig.noteOn(60);
    rig.render(10);
    if constexpr (!kSubtractive) {
        ASSERT_GT(rig.engine.voice(0).ampLevel, 1.9f);
    }
    rig.noteOff(60);
    rig.render(0);
    // The voice as it stands now; each call reads the engine again.
    const auto v = [&rig] { return rig.engine.voice(0); };
    const float unlimited =
        kSubtractive ? std::log(0.001f / 1.0f) / 1.0f : std::log(0.001f / v().ampLevel) / 7.0f;
    ASSERT_LT(unlimited, -1.0f);  // the formula's factor 1 + rate is negative here
    EXPECT_EQ(-1.0f, v().ampReleaseRate);
    rig.render(1);
    EXPECT_EQ(0.0f, v().ampLevel);
    const std::vector<float> out = rig.render(100);
    for (float sample : out) {
        ASSERT_EQ(0.0f, sample);
    }
}

// Releases approach 0 without reaching it; below -120 dB a level is set to 0, which ends the
// release and lets the voice fall silent for good.
TEST(EnvelopeRelease, EndsAtZeroOnceBelowMinus120Decibels) {
    EngineRig rig;
    rig.setReal(param::kFilterBypass, 0);
    rig.setReal(param::kAttack, 0);
    rig.setReal(param::kDecay, 0);
    rig.setReal(param::kFilterAttack, 0);
    rig.setReal(param::kFilterDecay, 0);
    rig.setReal(param::kRelease, 0.05f);
    rig.setReal(param::kFilterRelease, 0.03f);
    rig.noteOn(60);
    rig.render(200);
    rig.noteOff(60);
    rig.render(0);
    // The voice as it stands now; each call reads the engine again.
    const auto v = [&rig] { return rig.engine.voice(0); };

    struct Track {
        float VoiceState::*level;
        float VoiceState::*rate;
        float last = 0;
        int zeroAt = -1;
    };
    Track tracks[] = {{&VoiceState::ampLevel, &VoiceState::ampReleaseRate},
                      {&VoiceState::filterLevel, &VoiceState::filterReleaseRate}};
    const float start[] = {v().ampLevel, v().filterLevel};
    for (int frame = 1; frame <= 20000; ++frame) {
        rig.render(1);
        for (Track& t : tracks) {
            const float level = v().*t.level;
            if (t.zeroAt < 0 && level == 0.0f) {
                t.zeroAt = frame;
                ASSERT_GE(t.last, 1e-6f);
                ASSERT_LT(t.last + t.last * (v().*t.rate), 1e-6f);
            } else if (t.zeroAt < 0) {
                ASSERT_GE(level, 1e-6f);
                t.last = level;
            } else {
                ASSERT_EQ(0.0f, level);
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        // Frames for a level to fall from its start below 1e-6 at the constant factor.
        const double expected = std::log(1e-6 / start[i]) / std::log(1.0 + (v().*tracks[i].rate));
        EXPECT_NEAR(expected, tracks[i].zeroAt, 2.0);
    }
    // With both levels at 0 the voice adds exactly nothing.
    const std::vector<float> out = rig.render(256);
    for (float sample : out) {
        ASSERT_EQ(0.0f, sample);
    }
}

}  // namespace
}  // namespace orvanta::test
