// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Frame counts, steps and release rates set by note events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "params/param_ids.h"
#include "params/synth_variant.h"
#include "tests/engine/engine_rig.h"

namespace orvanta::test {
namespace {

// Checks the frame counts, per-frame steps and release rates that a note-on or note-off writes
// into a voice, over several sample rates and times. The tests set the time parameters first, send
// the note, and then render 0 frames where they need the counts before any frame has used them up.
// This flag picks which release frames and which reference level the expectations use, as the two
// synth variants differ in both.
constexpr bool kSubtractive = kSynthVariant == SynthVariant::Subtractive;

struct TimingCase {
    float sampleRate;
    float seconds;  // every time parameter
    float attackDecayFrames;
    // For 0.5 s at 44100 Hz: 0.500025 * 44100 = 22051.1, so 22051 frames, while the additive
    // variant gets 0.500171 * 44100 = 22057.5, so 22057.
    float subtractiveReleaseFrames;
    float additiveReleaseFrames;
};

// floor((T + 0.00005) fs) for attack and decay; floor((T + 0.000025) fs) and
// floor((T + 0.000171) fs) for the releases of the two variants.
const TimingCase kTimingCases[] = {
    {44100, 0.0f, 2, 1, 7},
    {48000, 0.0f, 2, 1, 8},
    {44100, 0.5f, 22052, 22051, 22057},
    {48000, 0.5f, 24002, 24001, 24008},
    {44100, 2.0f, 88202, 88201, 88207},
    {48000, 2.0f, 96002, 96001, 96008},
};

class Timing : public ::testing::TestWithParam<TimingCase> {};

// Call it before the note event: counts are worked out when the event is handled, and a later
// change would not show in them.
void setAllTimes(EngineRig& rig, float seconds) {
    for (int index : {param::kAttack, param::kDecay, param::kRelease, param::kFilterAttack,
                      param::kFilterDecay, param::kFilterRelease}) {
        rig.setReal(index, seconds);
    }
}

TEST_P(Timing, NoteOnSetsCountsAndSteps) {
    const TimingCase& c = GetParam();
    EngineRig rig(c.sampleRate);
    setAllTimes(rig, c.seconds);
    rig.setReal(param::kSustain, 0.5f);
    rig.setReal(param::kFilterSustain, 0.25f);
    rig.noteOn(69, 100);
    rig.render(0);

    const VoiceState& v = rig.engine.voice(0);
    const float n = c.attackDecayFrames;
    EXPECT_EQ(n, v.ampAttackLeft);
    EXPECT_EQ(n, v.ampDecayLeft);
    EXPECT_EQ(n, v.filterAttackLeft);
    EXPECT_EQ(n, v.filterDecayLeft);
    EXPECT_EQ(1.0f / n, v.ampAttackStep);
    EXPECT_EQ(1.0f / n, v.filterAttackStep);
    // Multiplied by the reciprocal rather than divided by 127, since the comparisons below are
    // exact and the two forms can round differently.
    const float velocity = 100.0f * (1.0f / 127.0f);
    // The attack peaks at 1 whatever the velocity; velocity scales the level the decay falls to.
    // With sustain 0.5 and n = 2 that is (0.787 * 0.5 - 1) / 2, about -0.303 per frame.
    EXPECT_EQ((velocity * rig.params.getRealValue(param::kSustain) - 1.0f) / n, v.ampDecayStep);
    EXPECT_EQ((velocity * rig.params.getRealValue(param::kFilterSustain) - 1.0f) / n,
              v.filterDecayStep);
    EXPECT_EQ(0.0f, v.filterLevel);
    EXPECT_FLOAT_EQ(440.0f, v.frequency);
}

TEST_P(Timing, NoteOffSetsReleaseRates) {
    const TimingCase& c = GetParam();
    EngineRig rig(c.sampleRate);
    setAllTimes(rig, c.seconds);
    rig.setReal(param::kFilterBypass, 0);
    rig.noteOn(69);
    rig.render(3000);  // past the attack of the shortest times: both levels are under way
    // A copy, so the levels from before the note-off are still there to compute with afterwards.
    const VoiceState before = rig.engine.voice(0);
    rig.noteOff(69);
    rig.render(0);
    const VoiceState& v = rig.engine.voice(0);

    const float frames = kSubtractive ? c.subtractiveReleaseFrames : c.additiveReleaseFrames;
    // The subtractive variant measures its release from the sustain parameter, the other from the
    // level the voice has at the note-off.
    const float ampReference =
        kSubtractive ? rig.params.getRealValue(param::kSustain) : before.ampLevel;
    const float filterReference =
        kSubtractive ? rig.params.getRealValue(param::kFilterSustain) : before.filterLevel;
    // The rate is sized to bring the reference down to about 0.001 in the given frames. From a
    // reference of 1, 7 frames give -6.908 / 7 = -0.987, but a single frame gives -6.908, which is
    // cut to -1.
    auto expected = [&](float reference) {
        const float rate = (std::log(0.001f) - std::log(reference)) / frames;
        return rate < -1.0f ? -1.0f : rate;  // the factor 1 + rate never goes below 0
    };
    // At or below 0.001 the logarithms would give a rate of 0 or more, and the level would not
    // fall.
    ASSERT_GT(before.ampLevel, 0.001f);
    ASSERT_GT(before.filterLevel, 0.001f);
    EXPECT_EQ(kVoiceReleased, v.status);
    EXPECT_FLOAT_EQ(expected(ampReference), v.ampReleaseRate);
    EXPECT_FLOAT_EQ(expected(filterReference), v.filterReleaseRate);
}

// A test name may hold no decimal point, so seconds become whole milliseconds: At44100Hz500ms.
INSTANTIATE_TEST_SUITE_P(Engine, Timing, ::testing::ValuesIn(kTimingCases), [](const auto& info) {
    return "At" + std::to_string(static_cast<int>(info.param.sampleRate)) + "Hz" +
           std::to_string(static_cast<int>(info.param.seconds * 1000)) + "ms";
});

// Below 1/0.00005 Hz a time of 0 would give a count of 0 and an infinite step or rate.
TEST(TimingAtLowRates, EveryCountIsAtLeastOneFrame) {
    // 19999 lies just under the limit: 0.00005 * 19999 = 0.99995, which floors to 0.
    for (float sampleRate : {1000.0f, 8000.0f, 19999.0f}) {
        SCOPED_TRACE(sampleRate);
        EngineRig rig(sampleRate);
        setAllTimes(rig, 0.0f);
        rig.setReal(param::kFilterBypass, 0);
        rig.noteOn(60);
        rig.render(10);
        rig.noteOff(60);
        const VoiceState& v = rig.engine.voice(0);
        for (float value : {v.ampAttackStep, v.ampDecayStep, v.ampReleaseRate, v.filterAttackStep,
                            v.filterDecayStep, v.filterReleaseRate}) {
            EXPECT_TRUE(std::isfinite(value));
        }
        EXPECT_GE(v.ampReleaseRate, -1.0f);
        EXPECT_GE(v.filterReleaseRate, -1.0f);
        const std::vector<float> out = rig.render(100);
        for (float sample : out) {
            ASSERT_TRUE(std::isfinite(sample));
        }
    }
}

TEST(TimingAtRateChange, LaterNotesUseTheNewRateAndEarlierCountsStay) {
    EngineRig rig(44100.0f);
    rig.noteOn(60);
    rig.render(0);
    rig.engine.setSampleRate(48000.0f);
    rig.noteOn(62);
    rig.render(0);
    // Both notes use the default attack, and the counts equal those of the 0.5 s rows above. Voice
    // 0 keeps the count it got at 44100 Hz.
    EXPECT_EQ(22052.0f, rig.engine.voice(0).ampAttackLeft);
    EXPECT_EQ(24002.0f, rig.engine.voice(1).ampAttackLeft);
    // A rate that is no positive number leaves the last good one in place.
    for (float bad : {0.0f, -44100.0f, NAN, INFINITY}) {
        rig.engine.setSampleRate(bad);
        EXPECT_EQ(48000.0f, rig.engine.engineSampleRate());
    }
}

}  // namespace
}  // namespace orvanta::test
