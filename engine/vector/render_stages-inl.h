// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The stages of one chunk of frames, each over every sounding voice and every frame of the
// chunk: the time base, the variant's oscillators, each voice's envelopes frame by frame, the
// filter's stages, and the mix; then the loop over a call's chunks.
#if defined(ORVANTA_ENGINE_VECTOR_RENDER_STAGES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORVANTA_ENGINE_VECTOR_RENDER_STAGES_INL_H_
#undef ORVANTA_ENGINE_VECTOR_RENDER_STAGES_INL_H_
#else
#define ORVANTA_ENGINE_VECTOR_RENDER_STAGES_INL_H_
#endif

#include <hwy/highway.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "engine/render_loop.h"
#include "engine/render_scratch.h"
#include "engine/variants/variant.h"
#include "engine/vector/envelope_stage-inl.h"
#include "engine/vector/filter_stages-inl.h"
#include "engine/vector/kernels-inl.h"
#include "engine/voice_chain.h"

HWY_BEFORE_NAMESPACE();
namespace orvanta {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

using VariantVector = VectorForm<Variant>::Type;

// time[k] = (counter + k) / fs, exactly as the plain loop forms it: after hours the noise
// oscillator turns a change in the last bit of the time into a different sample.
inline void fillTime(double* time, std::int64_t counter, float sampleRate, int lanes) {
    const DD dd;
    const auto offsets = hn::Iota(dd, 0.0);
    const auto rate = hn::Set(dd, static_cast<double>(sampleRate));
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(dd))) {
        // Whole numbers below 2^53: every sum is exact.
        const auto frame = hn::Add(hn::Set(dd, static_cast<double>(counter + k)), offsets);
        hn::StoreU(hn::Div(frame, rate), dd, time + k);
    }
}

// The mix: mix[k] = volume x the sum over the voices, in slot order, of level[k] x signal[k],
// each product fused with its addition (a lone voice's sample rounds as the plain loop's).
inline void mixSignals(const RenderScratch& s, int count, float volume, float* mix, int lanes) {
    const DF df;
    const auto vol = hn::Set(df, volume);
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(df))) {
        auto sum = hn::Zero(df);
        for (int i = 0; i < count; ++i) {
            const VoiceChunk& c = *s.soundingVoice[i];
            sum = hn::MulAdd(hn::LoadU(df, c.amp + k), hn::LoadU(df, c.signal + k), sum);
        }
        sum = hn::Mul(vol, sum);
        // Levels and volumes far outside their ranges can still overflow the product.
        const auto finite = hn::Le(hn::Abs(sum), hn::Set(df, std::numeric_limits<float>::max()));
        hn::StoreU(hn::IfThenElseZero(finite, sum), df, mix + k);
    }
}

// Whether the slot's cubics serve its note's cutoff, which follows the LFO; set up first where
// the note, the rate or Q changed.
inline bool followingFilterOf(FollowingFilter& p, float frequency, float sampleRate,
                              float filterQuality) {
    const double q = lowpassDamping(filterQuality);
    if (!p.valid || p.frequency != frequency || p.sampleRate != sampleRate || p.damping != q) {
        prepareFollowingFilter(p, frequency, sampleRate, q);
    }
    return p.usable;
}

// Renders one chunk of the sounding voices. True when a voice's release ended in it, so that
// the voice may have fallen silent.
inline bool renderChunk(EngineState& state, const FrameInputs& in, RenderScratch& s, int count,
                        float* left, float* right, int frames) {
    VoicePool& pool = state.voices;
    const int step = static_cast<int>(hn::Lanes(DF()));
    const int lanes = (frames + step - 1) / step * step;

    fillTime(s.time, state.sampleCounter, state.sampleRate, lanes);
    // Where the chunk lies in the time base, for oscillators that carry values between chunks.
    s.noise.chunkStart = state.sampleCounter;
    const bool filterOn = in.filterBypass == 0.0f;
    const bool cutoffFollowsLfo = Variant::cutoffFollowsLfo(in);
    VariantVector::fillShared(in, s, lanes);

    bool releaseEnded = false;
    for (int i = 0; i < count; ++i) {
        s.soundingVoice[i] = &s.voice[s.sounding[i]];
    }
    TogetherRuns together;
    stepTogether(
        {pool.status, pool.ampLevel, pool.ampAttackLeft, pool.ampAttackStep, pool.ampDecayLeft,
         pool.ampDecayStep, pool.ampReleaseRate},
        s.sounding, s.soundingVoice, count, [](VoiceChunk& c) { return c.amp; }, frames, lanes,
        together);
    for (int i = 0; i < count; ++i) {
        const int v = s.sounding[i];
        VoiceChunk& c = s.voice[v];
        s.noise.slot = v;
        VariantVector::fillVoice(in, s, pool.frequency[v], pool.phaseOffset[v], c.signal, lanes);
        if (together.stepped[i]) {
            c.ampHeld = false;
            releaseEnded = releaseEnded || together.ended[i];
            continue;
        }
        const EnvelopeRun amp = stepKeptEnvelope(
            pool.status[v], pool.ampLevel[v], pool.ampAttackLeft[v], pool.ampAttackStep[v],
            pool.ampDecayLeft[v], pool.ampDecayStep[v], pool.ampReleaseRate[v], c.amp, c.ampHeld,
            c.ampHeldBits, frames, lanes);
        releaseEnded = releaseEnded || amp.ended;
    }

    if (filterOn) {
        const ReachInputs chunkReach = chunkReachInputs(in);
        s.chain.feedBound = feedZ2Bound(chunkReach);
        if (chunkReach.broadband) {
            std::fill(s.broadbandReach, s.broadbandReach + lanes, chunkReach.broadbandReach);
        }
        bool everyStepRuns = true;
        stepTogether(
            {pool.status, pool.filterLevel, pool.filterAttackLeft, pool.filterAttackStep,
             pool.filterDecayLeft, pool.filterDecayStep, pool.filterReleaseRate},
            s.sounding, s.soundingVoice, count, [](VoiceChunk& c) { return c.filterLevel; }, frames,
            lanes, together);
        for (int i = 0; i < count; ++i) {
            const int v = s.sounding[i];
            VoiceChunk& c = s.voice[v];
            EnvelopeRun run{false, false};
            if (together.stepped[i]) {
                c.filterLevelHeld = false;
                run.ended = together.ended[i];
            } else {
                run = stepKeptEnvelope(pool.status[v], pool.filterLevel[v],
                                       pool.filterAttackLeft[v], pool.filterAttackStep[v],
                                       pool.filterDecayLeft[v], pool.filterDecayStep[v],
                                       pool.filterReleaseRate[v], c.filterLevel, c.filterLevelHeld,
                                       c.filterLevelHeldBits, frames, lanes);
            }
            releaseEnded = releaseEnded || run.ended;
            // Levels move one way within a stage and never below 0, so the filter runs in every
            // frame when it runs in the first and the last.
            everyStepRuns =
                everyStepRuns && c.filterLevel[0] > 0.0f && c.filterLevel[frames - 1] > 0.0f;
            const ReachInputs reach =
                voiceReachInputs(chunkReach, in, pool.frequency[v], v, s.noteTangents);
            if (run.steady && !cutoffFollowsLfo) {
                fillSteadyFilterSteps(in, pool.frequency[v], pool.filterLevel[v], reach, c.signal,
                                      c.filter, s.steady[v], lanes);
            } else if (cutoffFollowsLfo && followingFilterOf(s.following[v], pool.frequency[v],
                                                             in.sampleRate, in.filterQuality)) {
                fillFollowingFilterSteps(in, s.following[v], c.filterLevel, s.lfo, reach,
                                         s.broadbandReach, c.signal, s.angleOffset, c.filter,
                                         lanes);
            } else {
                fillCotangents(in, pool.frequency[v], c.filterLevel, s.lfo, s.cotangent, lanes);
                fillFilterSteps(s.cotangent, in.filterQuality, reach, s.broadbandReach, c.signal,
                                c.filter, lanes);
            }
        }
        if (everyStepRuns) {
            runSharedFilter<true>(state.filter, s, count, frames, lanes);
        } else {
            runSharedFilter<false>(state.filter, s, count, frames, lanes);
        }
    }
    mixSignals(s, count, in.volume, s.mix, lanes);
    std::copy(s.mix, s.mix + frames, left);
    std::copy(s.mix, s.mix + frames, right);
    for (int i = 0; i < count; ++i) {
        const int v = s.sounding[i];
        pool.output[v] = s.voice[v].signal[frames - 1];
    }
    return releaseEnded;
}

}  // namespace

// Renders `frames` frames of the sounding voices, chunk by chunk (a RenderLoop).
void RenderVoices(EngineState& state, const ParamTable& params, RenderScratch& scratch, float* left,
                  float* right, int frames) {
    bool scan = true;
    float scannedBypass = 0.0f;
    int count = 0;
    while (frames > 0) {
        // Parameters are read once per chunk.
        const FrameInputs in = readFrameParameters(params, state.sampleRate);
        // Which voices sound changes only at events (between calls), with the filter switch,
        // and when a release ends.
        if (scan || in.filterBypass != scannedBypass) {
            count = 0;
            for (int slot = 0; slot < kNumVoices; ++slot) {
                if (!voiceIsSilent(state.voices, slot, in)) {
                    scratch.sounding[count++] = slot;
                }
            }
            scannedBypass = in.filterBypass;
        }
        if (count == 0) {
            // Nothing sounds, and nothing starts before the next event: the rest is silence.
            std::fill(left, left + frames, 0.0f);
            std::fill(right, right + frames, 0.0f);
            state.sampleCounter += frames;
            return;
        }
        const int n = std::min(frames, kChunkFrames);
        scan = renderChunk(state, in, scratch, count, left, right, n);
        state.sampleCounter += n;
        left += n;
        right += n;
        frames -= n;
    }
}

// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace orvanta
HWY_AFTER_NAMESPACE();

#endif  // ORVANTA_ENGINE_VECTOR_RENDER_STAGES_INL_H_
