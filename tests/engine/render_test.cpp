// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The render loop: event timing, pitch, outputs, filter, time base and the CPU's float modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "params/param_ids.h"
#include "params/synth_variant.h"
#include "tests/engine/engine_rig.h"

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace orvanta::test {
namespace {

constexpr bool kSubtractive = kSynthVariant == SynthVariant::Subtractive;

// Every sound feature on: noise, tremolo and the LFO-moved filter, or all four harmonics.
void useEveryFeature(EngineRig& rig) {
    if constexpr (kSubtractive) {
        rig.setReal(param::kNoise, 1);
        rig.setReal(param::kTremolo, 1);
        rig.setReal(param::kVcfLfo, 1);
        rig.setReal(param::kLfoFreq, 5);
    } else {
        for (int h = 0; h < 4; ++h) {
            rig.setReal(param::kAmp1 + h, 0.5f);
        }
    }
    rig.setReal(param::kFilterBypass, 0);
    rig.setReal(param::kAttack, 0.01f);
    rig.setReal(param::kFilterAttack, 0.02f);
}

TEST(Render, BothOutputsGetTheSameSamplesAndInputsAreNotNeeded) {
    EngineRig rig;
    useEveryFeature(rig);
    for (int note = 40; note < 50; ++note) {
        rig.noteOn(note, 90, note - 40);
    }
    const Stereo out = rig.renderStereo(20000, 128);
    EXPECT_EQ(0, std::memcmp(out.left.data(), out.right.data(), out.left.size() * 4));
    EXPECT_GT(rms(out.left), 0.01);
}

// An event takes effect at its own frame: frames before it are those of the notes already
// sounding, never silence. A delta below 0 counts as 0, one at or past the block's end takes
// effect after the block.
struct DeltaCase {
    int deltaFrames;
    int effectiveFrame;  // in a block of 64
};
const DeltaCase kDeltaCases[] = {{0, 0}, {1, 1}, {20, 20}, {63, 63}, {-5, 0}, {64, 64}, {1000, 64}};

class EventTiming : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(EventTiming, NoteOnStartsAtItsFrameWithoutInterruptingHeldNotes) {
    const DeltaCase& c = GetParam();
    EngineRig held, timed, split;
    for (EngineRig* rig : {&held, &timed, &split}) {
        rig->usePureTone();
        rig->noteOn(57);
        rig->render(1000);
    }
    timed.noteOn(64, 127, c.deltaFrames);
    const std::vector<float> timedOut = timed.render(128);
    const std::vector<float> heldOut = held.render(128);
    std::vector<float> splitOut = split.render(c.effectiveFrame);
    split.noteOn(64);
    const std::vector<float> rest = split.render(128 - c.effectiveFrame);
    splitOut.insert(splitOut.end(), rest.begin(), rest.end());

    EXPECT_EQ(splitOut, timedOut);
    for (int i = 0; i < c.effectiveFrame; ++i) {
        ASSERT_EQ(heldOut[i], timedOut[i]) << "frame " << i;
    }
    EXPECT_NE(heldOut[c.effectiveFrame], timedOut[c.effectiveFrame]);
}

INSTANTIATE_TEST_SUITE_P(Engine, EventTiming, ::testing::ValuesIn(kDeltaCases),
                         [](const auto& info) {
                             const int delta = info.param.deltaFrames;
                             return (delta < 0 ? "DeltaMinus" : "Delta") +
                                    std::to_string(delta < 0 ? -delta : delta);
                         });

TEST(EventOrder, EventsTakeEffectInListOrderAndTimeNeverRunsBack) {
    struct Case {
        std::vector<MidiMessage> messages;
        float status;
        float attackLeftAfterBlock;  // the note's frames of attack still to run
    };
    const Case cases[] = {
        // on then off at one frame: released; off then on: held.
        {{{10, 0x90, 60, 100}, {10, 0x80, 60, 0}}, kVoiceReleased, 22052},
        {{{10, 0x80, 60, 0}, {10, 0x90, 60, 100}}, kVoiceHeld, 22052 - 54},
        // The note-on listed after an event at frame 40 waits for frame 40; a message the
        // engine ignores does not hold it up.
        {{{40, 0xB0, 123, 0}, {10, 0x90, 60, 100}}, kVoiceHeld, 22052 - 24},
        {{{40, 0xB0, 7, 0}, {10, 0x90, 60, 100}}, kVoiceHeld, 22052 - 54},
    };
    for (const Case& c : cases) {
        EngineRig rig;
        rig.send(c.messages);
        rig.render(64);
        EXPECT_EQ(c.status, rig.engine.voice(0).status);
        EXPECT_EQ(c.attackLeftAfterBlock, rig.engine.voice(0).ampAttackLeft);
    }
}

// Only the messages the engine acts on take a place in the queue; when it is full, the queued
// ones take effect at once, in order, before the next is queued. No note-off ever overtakes its
// note-on.
TEST(EventQueue, DenseBlocksKeepTheOrderOfNoteEvents) {
    struct Case {
        const char* name;
        std::vector<MidiMessage> messages;
    };
    std::vector<MidiMessage> ignoredFirst;
    for (int i = 0; i < 1023; ++i) {
        ignoredFirst.push_back({i % 256, 0xB0, 1, static_cast<std::uint8_t>(i % 128)});
    }
    ignoredFirst.push_back({300, 0x90, 60, 100});
    ignoredFirst.push_back({300, 0x80, 60, 0});
    std::vector<MidiMessage> manyNotes;
    for (int i = 0; i < 5000; ++i) {
        const auto note = static_cast<std::uint8_t>(24 + (i * 7) % 85);
        manyNotes.push_back({i / 20, 0x90, note, 100});
        manyNotes.push_back({i / 20, 0x80, note, 0});
    }
    const Case cases[] = {{"1023 ignored messages first", ignoredFirst},
                          {"10000 note events", manyNotes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.setReal(param::kAttack, 0.01f);
        rig.setReal(param::kRelease, 0.05f);
        rig.send(c.messages);
        rig.render(256, 256);
        for (int slot = 0; slot < kNumVoices; ++slot) {
            EXPECT_NE(kVoiceHeld, rig.engine.voice(slot).status) << "slot " << slot;
        }
        EXPECT_EQ(0, rig.engine.queuedEvents());
        // Nothing sounds once the releases are over.
        rig.render(44100, 512);
        const std::vector<float> later = rig.render(4410);
        EXPECT_EQ(0.0, rms(later));
    }
}

struct PitchCase {
    int note;
    float sampleRate;
};
const PitchCase kPitchCases[] = {{0, 44100}, {60, 44100}, {69, 44100}, {127, 44100},
                                 {0, 48000}, {60, 48000}, {69, 48000}, {127, 48000}};

class Pitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(Pitch, RenderedToneHasTheNotesFrequency) {
    const PitchCase& c = GetParam();
    EngineRig rig(c.sampleRate);
    rig.usePureTone();
    rig.setReal(param::kAttack, 0);
    rig.noteOn(c.note);
    const int seconds = c.note == 0 ? 4 : 1;
    const std::vector<float> out = rig.render(static_cast<int>(seconds * c.sampleRate), 512);
    const double expected = 440.0 * std::pow(2.0, (c.note - 69) / 12.0);
    EXPECT_NEAR(expected, measureFrequency(out, c.sampleRate), 0.005 * expected);
}

std::string noteAtRate(int note, float sampleRate) {
    return "Note" + std::to_string(note) + "At" + std::to_string(static_cast<int>(sampleRate));
}

INSTANTIATE_TEST_SUITE_P(Engine, Pitch, ::testing::ValuesIn(kPitchCases), [](const auto& info) {
    return noteAtRate(info.param.note, info.param.sampleRate);
});

TEST(FilterBypass, SwitchedOffStartsTheFilterEnvelopeAndChangesTheSound) {
    EngineRig bypassed, filtered;
    for (EngineRig* rig : {&bypassed, &filtered}) {
        rig->noteOn(48);
        rig->render(1000);
    }
    const VoiceState& waiting = filtered.engine.voice(0);
    const float fullCount = waiting.filterAttackLeft;
    EXPECT_EQ(0.0f, waiting.filterLevel);
    EXPECT_EQ(kSubtractive ? 22052.0f : 44102.0f, fullCount);  // the default fAtt, 0.5 s or 1 s

    filtered.setReal(param::kFilterBypass, 0);
    const std::vector<float> a = bypassed.render(4096);
    const std::vector<float> b = filtered.render(4096);
    EXPECT_EQ(0.0f, bypassed.engine.voice(0).filterLevel);
    EXPECT_EQ(fullCount, bypassed.engine.voice(0).filterAttackLeft);
    const VoiceState& moving = filtered.engine.voice(0);
    EXPECT_EQ(fullCount - 4096, moving.filterAttackLeft);
    EXPECT_NEAR(4096 * moving.filterAttackStep, moving.filterLevel, 1e-4);
    EXPECT_GT(rms(a), 0.0);
    double difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference += std::fabs(a[i] - b[i]);
    }
    EXPECT_GT(difference / a.size(), 1e-4);
}

// All filtered voices of a frame step one shared state pair in slot order.
TEST(Filter, VoicesAreChainedThroughTheSharedState) {
    EngineRig a, b;
    for (EngineRig* rig : {&a, &b}) {
        rig->setReal(param::kFilterBypass, 0);
        rig->setReal(param::kFilterAttack, 0.01f);
    }
    a.noteOn(50);
    b.noteOn(53);
    for (EngineRig* rig : {&a, &b}) {
        rig->noteOn(60);  // slot 1 in both
        rig->render(2000);
    }
    EXPECT_NE(a.engine.voice(1).output, b.engine.voice(1).output);
}

// Above half the sample rate the filter's poles leave the unit circle; the cutoff is held below.
struct CutoffCase {
    float sampleRate;
    int note;
};
// Each case's cutoff peak, twice the note (subtractive) or 1.1 times (additive), is above fs / 2.
const CutoffCase kSubtractiveCutoffCases[] = {{44100, 127}, {22050, 120}, {8000, 100}};
const CutoffCase kAdditiveCutoffCases[] = {{22050, 127}, {16000, 120}, {8000, 108}};
const auto& kCutoffCases = kSubtractive ? kSubtractiveCutoffCases : kAdditiveCutoffCases;

class CutoffLimit : public ::testing::TestWithParam<CutoffCase> {};

TEST_P(CutoffLimit, KeepsTheFilterStableAtThePeakOfItsEnvelope) {
    const CutoffCase& c = GetParam();
    EngineRig rig(c.sampleRate);
    rig.setReal(param::kFilterBypass, 0);
    rig.setReal(param::kFilterAttack, kSubtractive ? 0.2f : 1.0f);
    rig.setReal(param::kFilterSustain, 1);
    if constexpr (kSubtractive) {
        rig.setReal(param::kVcfLfo, 0);  // the cutoff sweeps up to twice the note
    }
    rig.noteOn(c.note);
    rig.render(0);
    const float frequency = rig.engine.voice(0).frequency;
    const float peakCutoff = frequency * (kSubtractive ? 2.0f : 1.1f);
    ASSERT_GT(peakCutoff, 0.5f * c.sampleRate);
    // What the unlimited cutoff would give: b2 > 1, a pole outside the unit circle.
    const float cUnlimited = 1.0f / std::tan(3.14159274f * peakCutoff / c.sampleRate);
    const float q = rig.params.getRealValue(param::kFilterQuality);
    EXPECT_GT((1 - q * cUnlimited + cUnlimited * cUnlimited) /
                  (1 + q * cUnlimited + cUnlimited * cUnlimited),
              1.0f);

    const std::vector<float> out = rig.render(static_cast<int>(2 * c.sampleRate), 512);
    float peak = 0;
    for (float sample : out) {
        ASSERT_TRUE(std::isfinite(sample));
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_LT(peak, 100.0f);
    EXPECT_TRUE(std::isfinite(rig.engine.filterZ1()) && std::isfinite(rig.engine.filterZ2()));
}

INSTANTIATE_TEST_SUITE_P(Engine, CutoffLimit, ::testing::ValuesIn(kCutoffCases),
                         [](const auto& info) {
                             return noteAtRate(info.param.note, info.param.sampleRate);
                         });

// At high sample rates the lowest notes put the cutoff so close to 0 Hz that single-precision
// coefficients would place a pole on or outside the unit circle.
const CutoffCase kLowCutoffCases[] = {{192000, 0}, {192000, 5}, {96000, 0}, {176400, 2}};

class LowCutoff : public ::testing::TestWithParam<CutoffCase> {};

TEST_P(LowCutoff, KeepsTheFilterStableForTheLowestNotes) {
    const CutoffCase& c = GetParam();
    EngineRig rig(c.sampleRate);
    rig.setReal(param::kFilterBypass, 0);
    rig.setReal(param::kAttack, 0);
    rig.setReal(param::kFilterAttack, 0);
    rig.noteOn(c.note);
    const std::vector<float> out = rig.render(static_cast<int>(2 * c.sampleRate), 512);
    float peak = 0;
    for (float sample : out) {
        ASSERT_TRUE(std::isfinite(sample));
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_LT(peak, 20.0f);
    EXPECT_GT(peak, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Engine, LowCutoff, ::testing::ValuesIn(kLowCutoffCases),
                         [](const auto& info) {
                             return noteAtRate(info.param.note, info.param.sampleRate);
                         });

// Time runs in 64 bits and each phase is reduced in double precision before the float sine, so a
// tone after hours sounds like one at the start. (A float time of 36000 s has a spacing of 1/256
// s, and a 32-bit frame counter overflows after 13.5 hours at 44.1 kHz.)
class TimeBase : public ::testing::TestWithParam<double> {};

TEST_P(TimeBase, ToneAfterHoursMatchesTheExactSine) {
    const double startSeconds = GetParam();
    const double fs = 44100.0;
    EngineRig rig;
    rig.usePureTone();
    rig.setReal(param::kAttack, 0);
    rig.setReal(param::kDecay, 0);
    rig.setReal(param::kSustain, 1);
    const auto startFrame = static_cast<std::int64_t>(startSeconds * fs);
    rig.engine.setSampleCounter(startFrame);
    rig.noteOn(69);
    const std::vector<float> out = rig.render(4096);
    const double f = rig.engine.voice(0).frequency;
    double worst = 0;
    double worstSingle = 0;
    for (int k = 8; k < 4096; ++k) {
        const std::int64_t n = startFrame + k;
        const double cycles = f * static_cast<double>(n) / fs;
        const double exact = std::sin(2.0 * std::numbers::pi * (cycles - std::floor(cycles)));
        worst = std::max(worst, std::fabs(out[k] / EngineRig::pureToneAmplitude() - exact));
        // The same tone from a single-precision time, as a float counter would give it.
        const float t = static_cast<float>(n) / 44100.0f;
        const float single = std::sin(3.14159274f * 2.0f * static_cast<float>(f) * t);
        worstSingle = std::max(worstSingle, std::fabs(single - exact));
    }
    EXPECT_LT(worst, 1e-5);
    EXPECT_EQ(startFrame + 4096, rig.engine.sampleCounter());
    if (startSeconds >= 3600) {
        EXPECT_GT(worstSingle, 0.1);  // the fault this time base mends
    }
}

// 1 s; 10 hours; 14 hours, past 2^31 frames.
INSTANTIATE_TEST_SUITE_P(Engine, TimeBase, ::testing::Values(1.0, 36000.0, 50400.0),
                         [](const auto& info) {
                             return "After" + std::to_string(static_cast<int>(info.param)) + "s";
                         });

#if defined(__x86_64__)
// Flush-to-zero and denormals-are-zero hold during rendering only; the caller's modes come back.
TEST(FloatModes, FlushDenormalsWhileRenderingAndRestoreTheCallersModes) {
    constexpr unsigned kFlushBits = 0x8040;
    const unsigned original = _mm_getcsr();
    for (unsigned callerMode : {original & ~kFlushBits, original | kFlushBits}) {
        EngineRig rig;
        // A volume this small makes every mixed sample subnormal unless flushed.
        rig.params.updateRealValue(param::kVolume, 1e-37f);
        rig.usePureTone();
        rig.noteOn(69);
        rig.render(0);
        const float level = 0.5f;
        ASSERT_NE(0.0f, 1e-37f * level * 0.01f);  // subnormal, not 0, in the caller's mode
        _mm_setcsr(callerMode);
        std::vector<float> left(4096), right(4096);
        float* channels[2] = {left.data(), right.data()};
        rig.engine.processReplacing(channels, 4096);
        const unsigned after = _mm_getcsr();
        _mm_setcsr(original);
        EXPECT_EQ(callerMode, after);
        for (float sample : left) {
            ASSERT_TRUE(sample == 0.0f || std::fabs(sample) >= FLT_MIN) << sample;
        }
    }
}
#endif

}  // namespace
}  // namespace orvanta::test
