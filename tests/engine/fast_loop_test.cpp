// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The shipped vector loop against the plain frame-by-frame loop: the same events, parameters and
// blocks through both must give the same audio to within 1e-4 per sample and an error at least
// 100 dB below the signal, and the same envelopes exactly.
//
// Each case renders one or two seconds rather than the ten of the benchmark: the loops differ
// only in the last bits of their sines, which do not accumulate (every phase is formed afresh
// from the time base, and the filter is stable), and the cases that start the time base late
// cover the largest phases that ten seconds, or ten hours, of running reach.
#include <gtest/gtest.h>
#include <hwy/targets.h>  // target bits and names only

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reference/reference_render_loop.h"
#include "engine/render_loop.h"
#include "params/param_ids.h"
#include "params/synth_variant.h"
#include "tests/engine/engine_rig.h"

namespace orvanta::test {
namespace {

constexpr bool kSubtractive = kSynthVariant == SynthVariant::Subtractive;

struct ParamChange {
    int index;
    float value;  // real value
};

// What happens at one frame of the performance, counted from its start.
struct Cue {
    int frame;
    std::vector<MidiMessage> messages = {};  // deltaFrames are added to `frame`
    std::vector<ParamChange> params = {};    // applied before the block that holds `frame`
};

struct Performance {
    std::string name = {};
    float sampleRate = 44100.0f;
    int blockSize = 512;
    int frames = 44100;
    std::int64_t startFrame = 0;  // the time base when the performance starts
    std::vector<ParamChange> setup = {};
    std::vector<Cue> cues = {};
};

MidiMessage on(int note, int velocity = 100, int delta = 0) {
    return {delta, 0x90, static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(velocity)};
}
MidiMessage off(int note, int delta = 0) {
    return {delta, 0x80, static_cast<std::uint8_t>(note), 0};
}
MidiMessage control(int number, int delta = 0) {
    return {delta, 0xB0, static_cast<std::uint8_t>(number), 0};
}

std::vector<MidiMessage> chord(int lowest, int count, int spacing = 3) {
    std::vector<MidiMessage> notes;
    for (int i = 0; i < count; ++i) {
        notes.push_back(on(lowest + spacing * i, 100, i * 5));
    }
    return notes;
}

// Every sound feature: noise, tremolo, the LFO-moved filter; or the filter over the harmonics.
std::vector<ParamChange> everyFeature() {
    std::vector<ParamChange> p{{param::kFilterBypass, 0}, {param::kAttack, 0.05f}};
    if constexpr (kSubtractive) {
        p.insert(p.end(), {{param::kNoise, 1}, {param::kTremolo, 1}, {param::kVcfLfo, 1}});
    } else {
        p.insert(p.end(), {{param::kAmp2, 0.5f}, {param::kAmp4, 0.25f}});
    }
    return p;
}

// The filter switched in at Vol 1, in Korvel with the cutoff left to the filter envelope.
std::vector<ParamChange> chainSetup() {
    std::vector<ParamChange> p{{param::kFilterBypass, 0}, {param::kVolume, 1}};
    if constexpr (kSubtractive) {
        p.push_back({param::kVcfLfo, 0});
    }
    return p;
}

std::vector<Performance> performances() {
    std::vector<Performance> all;
    auto add = [&all](Performance p) { all.push_back(std::move(p)); };
    const std::vector<ParamChange> features = everyFeature();
    const std::vector<ParamChange> chain = chainSetup();

    add({.name = "TenHeldEveryFeature", .setup = features, .cues = {{0, chord(48, 10), {}}}});
    add({.name = "TenHeldBlocksOf32",
         .blockSize = 32,
         .setup = features,
         .cues = {{0, chord(48, 10), {}}}});
    add({.name = "OneHeldEveryFeature", .setup = features, .cues = {{0, {on(60)}, {}}}});
    add({.name = "TenHeldDefaults", .cues = {{0, chord(40, 10, 5), {}}}});
    // Ten seconds and ten hours into the time base: the largest phases of the benchmark and far
    // beyond, where the noise oscillator's phase is scaled by a sine of itself.
    add({.name = "TenHeldAfterTenSeconds",
         .frames = 22050,
         .startFrame = 441000,
         .setup = features,
         .cues = {{0, chord(48, 10), {}}}});
    add({.name = "TenHeldAfterTenHours",
         .frames = 22050,
         .startFrame = std::int64_t{36000} * 44100,
         .setup = features,
         .cues = {{0, chord(48, 10), {}}}});
    // Events inside blocks, odd block sizes, slot reuse, duplicate notes, an eleventh note, the
    // all-notes-off and all-sound-off controls, velocity 0, and voices falling silent mid-block.
    add({.name = "NotesComeAndGo",
         .blockSize = 100,
         .frames = 88200,
         .setup = {{param::kFilterBypass, 0},
                   {param::kAttack, 0.01f},
                   {param::kRelease, 0.05f},
                   {param::kFilterRelease, 0.08f},
                   {param::kFilterAttack, 0.02f}},
         .cues = {{0, {on(60, 127, 3), on(64, 90, 17), on(60, 50, 40)}, {}},
                  {2000, chord(70, 9), {}},
                  {9000, {off(60, 7), off(71), on(30, 0, 1)}, {}},
                  {12000, {off(60), on(100, 127, 99)}, {}},
                  {20000, {control(123, 13)}, {}},
                  {30000, chord(50, 4, 7), {}},
                  {40000, {control(120, 50), on(55, 80, 60)}, {}},
                  {60000, {off(55, 1)}, {}}}});
    add({.name = "BlocksOfOneAndSeven",
         .blockSize = 7,
         .frames = 8000,
         .setup = features,
         .cues = {{0, chord(50, 5), {}}, {3000, {off(53), on(80)}, {}}}});
    add({.name = "SingleFrameBlocks",
         .blockSize = 1,
         .frames = 3000,
         .setup = features,
         .cues = {{0, chord(45, 3), {}}}});
    // Parameters changed between blocks, including the filter switched in while notes are held.
    std::vector<Cue> changes{
        {0, chord(52, 6), {}},
        {10240, {}, {{param::kFilterBypass, 1}}},
        {20480, {}, {{param::kFilterBypass, 0}, {param::kFilterQuality, 0.7f}}},
        {30720, {}, {{param::kVolume, 0.3f}}}};
    if constexpr (kSubtractive) {
        changes.push_back({15360, {}, {{param::kNoise, 0}, {param::kLfoFreq, 7}}});
        changes.push_back({25600, {}, {{param::kVcfLfo, 0}, {param::kTremolo, 0}}});
        changes.push_back({35840, {}, {{param::kNoise, 1}}});
    } else {
        changes.push_back({15360, {}, {{param::kAmp1, 0.2f}, {param::kAmp3, 1}}});
    }
    add({.name = "ParameterChanges", .frames = 44100, .setup = features, .cues = changes});
    // A cutoff held below half the rate at the filter envelope's peak (one voice: two voices this
    // high already drive the shared state unstable in both loops), and the lowest notes at a high
    // rate.
    add({.name = "HighNoteAtLowRate",
         .sampleRate = 22050,
         .frames = 22050,
         .setup = {{param::kFilterBypass, 0},
                   {param::kFilterAttack, 0.3f},
                   {param::kFilterSustain, 1},
                   {param::kVcfLfo, 0}},
         .cues = {{0, {on(124)}, {}}}});
    // Chords whose chain grows: frames the guards scale, and steps they hold within a voice's
    // reach, must be found and stepped as the plain loop steps them.
    add({.name = "GrowingChainAtLowRate",
         .sampleRate = 22050,
         .frames = 22050,
         .setup = chain,
         .cues = {{0,
                   {on(36), on(48), on(55), on(60), on(64), on(67), on(72), on(76), on(79), on(84)},
                   {}}}});
    add({.name = "WideChordAt8k",
         .sampleRate = 8000,
         .frames = 8000,
         .setup = chain,
         .cues = {{0, {on(88, 93), on(107, 42), on(73, 126), on(57, 104)}, {}}}});
    add({.name = "WideChordAt22k",
         .sampleRate = 22050,
         .frames = 22050,
         .setup = chain,
         .cues = {{0, {on(36, 13), on(108, 91), on(42, 37)}, {}}}});
    add({.name = "LowNotesAt192k",
         .sampleRate = 192000,
         .frames = 96000,
         .setup = {{param::kFilterBypass, 0}, {param::kAttack, 0}, {param::kFilterAttack, 0}},
         .cues = {{0, chord(0, 10, 1), {}}}});
    if constexpr (kSubtractive) {
        // Cutoffs moved by the LFO next to the upper limit (at a rate that puts note 124 within
        // 0.4 Hz of it, so that its cutoff crosses it), at the largest fQual, and a note whose
        // cutoff lies beyond it; and filter levels far beyond the envelope's usual peak,
        // which move the lowest notes' cutoffs onto the lower limit. (A chord of the lowest and
        // the highest notes sharing the state is left out: its chain is so sensitive that any
        // rounding apart moves it by more than the rest.)
        const std::vector<ParamChange> limits{{param::kFilterBypass, 0},
                                              {param::kNoise, 1},
                                              {param::kLfoFreq, 16},
                                              {param::kFilterAttack, 0},
                                              {param::kFilterQuality, 2}};
        add({.name = "LfoMovedCutoffsAtTheLimits",
             .sampleRate = 21527.5f,
             .frames = 22050,
             .setup = limits,
             .cues = {{0, {on(122), on(123), on(124), on(125)}, {}}}});
        std::vector<ParamChange> beyond = limits;
        beyond.push_back({param::kFilterSustain, 16});
        add({.name = "LfoMovedCutoffsBeyondThePeak",
             .frames = 22050,
             .setup = beyond,
             .cues = {{0, chord(0, 4, 12), {}}}});
    }
    add({.name = "ReleasedToSilence",
         .frames = 88200,
         .setup = {{param::kFilterBypass, 0},
                   {param::kRelease, 0.1f},
                   {param::kFilterRelease, 0.2f}},
         .cues = {{0, chord(48, 10), {}}, {11025, {control(123)}, {}}}});
    return all;
}

void setAll(EngineRig& rig, const std::vector<ParamChange>& changes) {
    for (const ParamChange& c : changes) {
        rig.setReal(c.index, c.value);
    }
}

// Plays the performance block by block, each block's events with their frame in the block.
std::vector<float> play(EngineRig& rig, const Performance& p) {
    setAll(rig, p.setup);
    rig.engine.setSampleCounter(p.startFrame);
    std::vector<float> out;
    out.reserve(p.frames);
    for (int start = 0; start < p.frames; start += p.blockSize) {
        const int n = std::min(p.blockSize, p.frames - start);
        std::vector<MidiMessage> messages;
        for (const Cue& cue : p.cues) {
            for (const MidiMessage& m : cue.messages) {
                const int at = cue.frame + m.deltaFrames;
                if (at >= start && at < start + n) {
                    messages.push_back({at - start, m.status, m.data1, m.data2});
                }
            }
            if (cue.frame >= start && cue.frame < start + n) {
                setAll(rig, cue.params);
            }
        }
        std::stable_sort(messages.begin(), messages.end(), [](const auto& a, const auto& b) {
            return a.deltaFrames < b.deltaFrames;
        });
        if (!messages.empty()) {
            rig.send(messages);
        }
        const std::vector<float> block = rig.render(n, n);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

struct Difference {
    double maxAbs = 0;
    double rmsReference = 0;
    double rmsDifference = 0;
};

Difference compare(const std::vector<float>& reference, const std::vector<float>& fast) {
    Difference d;
    double sumRef = 0;
    double sumDiff = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const double e = static_cast<double>(fast[i]) - reference[i];
        d.maxAbs = std::max(d.maxAbs, std::fabs(e));
        sumRef += static_cast<double>(reference[i]) * reference[i];
        sumDiff += e * e;
    }
    d.rmsReference = std::sqrt(sumRef / reference.size());
    d.rmsDifference = std::sqrt(sumDiff / reference.size());
    return d;
}

void expectSameSound(const std::vector<float>& reference, const std::vector<float>& fast) {
    ASSERT_EQ(reference.size(), fast.size());
    const Difference d = compare(reference, fast);
    EXPECT_LE(d.maxAbs, 1e-4);
    // 100 dB below the reference; silence must stay exact silence.
    EXPECT_LE(d.rmsDifference, 1e-5 * d.rmsReference)
        << "error at " << 20 * std::log10(d.rmsDifference / d.rmsReference) << " dB";
}

// Envelopes take the same single-precision steps in both loops, so they agree to the bit.
void expectSameVoices(const SynthEngine& reference, const SynthEngine& fast) {
    for (int slot = 0; slot < kNumVoices; ++slot) {
        SCOPED_TRACE(slot);
        const VoiceState r = reference.voice(slot);
        const VoiceState f = fast.voice(slot);
        EXPECT_EQ(r.status, f.status);
        EXPECT_EQ(r.note, f.note);
        EXPECT_EQ(r.ampLevel, f.ampLevel);
        EXPECT_EQ(r.ampAttackLeft, f.ampAttackLeft);
        EXPECT_EQ(r.ampDecayLeft, f.ampDecayLeft);
        EXPECT_EQ(r.ampReleaseRate, f.ampReleaseRate);
        EXPECT_EQ(r.filterLevel, f.filterLevel);
        EXPECT_EQ(r.filterAttackLeft, f.filterAttackLeft);
        EXPECT_EQ(r.filterDecayLeft, f.filterDecayLeft);
        EXPECT_EQ(r.filterReleaseRate, f.filterReleaseRate);
    }
    EXPECT_EQ(reference.sampleCounter(), fast.sampleCounter());
}

class FastLoop : public ::testing::TestWithParam<Performance> {};

TEST_P(FastLoop, SoundsLikeThePlainLoop) {
    const Performance& p = GetParam();
    EngineRig reference(p.sampleRate), fast(p.sampleRate);
    reference.engine.setRenderLoop(referenceRenderLoop);
    const std::vector<float> expected = play(reference, p);
    const std::vector<float> actual = play(fast, p);
    expectSameSound(expected, actual);
    expectSameVoices(reference.engine, fast.engine);
}

INSTANTIATE_TEST_SUITE_P(Engine, FastLoop, ::testing::ValuesIn(performances()),
                         [](const auto& info) { return info.param.name; });

// Where the host's blocks begin changes nothing: the same performance in blocks of any size
// gives the same samples to the bit, as the plain loop does.
TEST(FastLoopBlocks, SamplesDoNotDependOnTheBlockSize) {
    Performance p = performances()[0];
    p.frames = 20000;
    p.cues.push_back({7001, {off(51, 3), on(90, 110, 40)}, {}});
    EngineRig whole(p.sampleRate);
    const std::vector<float> expected = play(whole, p);
    for (int blockSize : {1, 7, 31, 100, 4096}) {
        SCOPED_TRACE(blockSize);
        p.blockSize = blockSize;
        EngineRig split(p.sampleRate);
        EXPECT_EQ(expected, play(split, p));
    }
}

// The loop is compiled for several instruction sets; each one this processor can run must sound
// like the plain loop, so that the plug-in sounds the same on every machine.
TEST(FastLoopTargets, EveryInstructionSetSoundsLikeThePlainLoop) {
    const std::int64_t runnable = compiledRenderTargets() & processorRenderTargets();
    ASSERT_NE(0, runnable & (HWY_EMU128 | HWY_SCALAR)) << "the portable fallback is missing";
    const Performance p = performances()[0];
    EngineRig reference(p.sampleRate);
    reference.engine.setRenderLoop(referenceRenderLoop);
    const std::vector<float> expected = play(reference, p);
    std::vector<RenderLoop> loops;
    for (std::int64_t bits = runnable; bits != 0; bits &= bits - 1) {
        const std::int64_t target = bits & -bits;
        SCOPED_TRACE(hwy::TargetName(target));
        const RenderLoop loop = fastRenderLoopFor(target);
        ASSERT_NE(nullptr, loop);
        EngineRig fast(p.sampleRate);
        fast.engine.setRenderLoop(loop);
        expectSameSound(expected, play(fast, p));
        loops.push_back(loop);
    }
    for (RenderLoop loop : loops) {
        EXPECT_EQ(1, std::count(loops.begin(), loops.end(), loop))
            << "two instruction sets ran the same code";
    }
    // The engine picks the best one the processor runs.
    EXPECT_EQ(loops.front(), fastRenderLoop());
}

}  // namespace
}  // namespace orvanta::test
