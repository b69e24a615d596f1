// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Lunder: the sum of the first four harmonics, weighted by Amp1..Amp4 (those below half the
// sample rate only), no tremolo, a cutoff a
// tenth of the filter envelope's level above the note, releases from wherever the levels stand.
// The plain per-frame form first, then the vector form of the render loop (compiled once per
// instruction set).
#ifndef ORVANTA_ENGINE_VARIANTS_ADDITIVE_H_
#define ORVANTA_ENGINE_VARIANTS_ADDITIVE_H_

#include <cmath>

#include "engine/frame_inputs.h"
#include "engine/oscillator_phase.h"
#include "engine/voice_state.h"
#include "params/param_desc.h"
#include "params/param_ids.h"
#include "params/param_table.h"

// The cutoff rule, written once for one frame and for a vector of frames: a tenth of the filter
// envelope's level above the note's frequency (`ten` is 10 in the form of the other operands).
#define ORVANTA_ADDITIVE_CUTOFF(frequency, level, ten) \
    ((frequency) + ((level) / (ten)) * (frequency))

namespace orvanta {

// A harmonic at or above half the sample rate would fold back to a frequency that is no harmonic
// of the note, so it is left out. Over the last stretch below, from this share of the rate, it
// fades out linearly, so that a change of rate does not switch it off at once.
constexpr float kHarmonicFadeStart = 0.46f;

// The weight of a harmonic of `frequency` hertz: 1 below the fade, 0 from half the rate on.
inline float harmonicWeight(float frequency, float sampleRate) {
    const float share = frequency / sampleRate;
    if (share < kHarmonicFadeStart) {
        return 1.0f;
    }
    if (!(share < 0.5f)) {
        return 0.0f;
    }
    return (0.5f - share) / (0.5f - kHarmonicFadeStart);
}

// Amp1..Amp4 as a note of `frequency` plays them: each times its harmonic's weight, a harmonic
// left out at 0. A note whose harmonics all lie below the fade keeps the values as they are.
inline void weightedHarmonicAmps(const float* amp, float frequency, float sampleRate,
                                 float* weighted) {
    const bool allBelowFade = 4.0f * frequency / sampleRate < kHarmonicFadeStart;
    for (int h = 0; h < 4; ++h) {
        if (allBelowFade) {
            weighted[h] = amp[h];
            continue;
        }
        const float weight = harmonicWeight(static_cast<float>(h + 1) * frequency, sampleRate);
        weighted[h] = weight == 1.0f ? amp[h] : weight == 0.0f ? 0.0f : weight * amp[h];
    }
}

struct Additive {
    // index, realValue, default, min, max, name, label, kind, readOnly. A narrower filter
    // quality range and a slower filter attack than Korvel's.
    static constexpr ParamDesc kParams[kNumParams] = {
        {param::kAmp1, 0.0f, 1.0f, 0.0f, 1.0f, "Amp1", "dB", ParamKind::Decibel, 0},
        {param::kAmp2, 0.0f, 0.0f, 0.0f, 1.0f, "Amp2", "dB", ParamKind::Decibel, 0},
        {param::kAmp3, 0.0f, 0.333f, 0.0f, 1.0f, "Amp3", "dB", ParamKind::Decibel, 0},
        {param::kAmp4, 0.0f, 0.0f, 0.0f, 1.0f, "Amp4", "dB", ParamKind::Decibel, 0},
        {param::kAttack, 0.0f, 0.5f, 0.0f, 2.0f, "Attack", "s", ParamKind::Linear, 0},
        {param::kDecay, 0.0f, 0.5f, 0.0f, 2.0f, "Decay", "s", ParamKind::Linear, 0},
        {param::kSustain, 0.0f, 0.5f, 0.01f, 1.0f, "Sustain", "dB", ParamKind::Decibel, 0},
        {param::kRelease, 0.0f, 0.5f, 0.0f, 2.0f, "Release", "s", ParamKind::Linear, 0},
        {param::kFilterBypass, 0.0f, 1.0f, 0.0f, 1.0f, "fBypass", "", ParamKind::Switch, 0},
        {param::kFilterQuality, 0.0f, 0.1f, 0.1f, 1.0f, "fQual", "", ParamKind::Linear, 0},
        {param::kFilterAttack, 0.0f, 1.0f, 1.0f, 10.0f, "fAtt", "s", ParamKind::Linear, 0},
        {param::kFilterDecay, 0.0f, 0.5f, 0.0f, 2.0f, "fDec", "s", ParamKind::Linear, 0},
        {param::kFilterSustain, 0.0f, 0.5f, 0.01f, 1.0f, "fSus", "dB", ParamKind::Decibel, 0},
        {param::kFilterRelease, 0.0f, 0.5f, 0.0f, 2.0f, "fRel", "s", ParamKind::Linear, 0},
        {param::kVolume, 0.0f, 1.0f, 0.0f, 1.0f, "Vol", "dB", ParamKind::Decibel, 0},
    };

    // Added to a release time before it is turned into frames.
    static constexpr float kReleaseAddend = 0.000171f;

    static void readParameters(const ParamTable& params, FrameInputs& in) {
        in.harmonicAmp[0] = params.getRealValue(param::kAmp1);
        in.harmonicAmp[1] = params.getRealValue(param::kAmp2);
        in.harmonicAmp[2] = params.getRealValue(param::kAmp3);
        in.harmonicAmp[3] = params.getRealValue(param::kAmp4);
    }

    static bool cutoffFollowsLfo(const FrameInputs& /*in*/) { return false; }
    static bool needsLfo(const FrameInputs& /*in*/) { return false; }

    // The voice's raw sample of the frame.
    static float oscillatorSample(const VoiceState& v, const FrameInputs& in) {
        const double cycles = static_cast<double>(v.frequency) * in.time;
        const double tone = cycles + static_cast<double>(v.phaseOffset);
        float amp[4];
        weightedHarmonicAmps(in.harmonicAmp, v.frequency, in.sampleRate, amp);
        float sum = 0.0f;
        for (int h = 0; h < 4; ++h) {
            sum += amp[h] * sineOfCycles(tone * (h + 1));
        }
        return sum / 4.0f;
    }

    static float tremolo(float sample, const FrameInputs& /*in*/) { return sample; }

    // The filter's cutoff from the note's frequency and the filter envelope's level.
    static float cutoff(float frequency, float level, float /*lfo*/, const FrameInputs& /*in*/) {
        return ORVANTA_ADDITIVE_CUTOFF(frequency, level, 10.0f);
    }

    // The largest input the voice's filter gets: the harmonic sum at its peak.
    static double filterInputBound(const FrameInputs& in) {
        return (std::fabs(in.harmonicAmp[0]) + std::fabs(in.harmonicAmp[1]) +
                std::fabs(in.harmonicAmp[2]) + std::fabs(in.harmonicAmp[3])) /
               4.0;
    }

    static bool filterInputIsBroadband(const FrameInputs& /*in*/) { return false; }

    // What each envelope's release falls from: wherever it stands.
    struct ReleaseFrom {
        float amp;
        float filter;
    };
    static ReleaseFrom releaseFrom(const ParamTable& /*params*/, const VoiceState& v) {
        return {v.ampLevel, v.filterLevel};
    }
};

}  // namespace orvanta

#endif  // ORVANTA_ENGINE_VARIANTS_ADDITIVE_H_

// The vector form, for each instruction set the render loop is compiled for.
#if defined(HWY_NAMESPACE)
#if defined(ORVANTA_ENGINE_VARIANTS_ADDITIVE_VECTOR_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORVANTA_ENGINE_VARIANTS_ADDITIVE_VECTOR_
#undef ORVANTA_ENGINE_VARIANTS_ADDITIVE_VECTOR_
#else
#define ORVANTA_ENGINE_VARIANTS_ADDITIVE_VECTOR_
#endif

#include "engine/math_constants.h"
#include "engine/render_scratch.h"
#include "engine/vector/kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace orvanta {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

struct AdditiveVector {
    using Plain = Additive;

    template <class V>
    static V cutoff(V frequency, V level, V /*lfo*/, const FrameInputs& /*in*/) {
        return ORVANTA_ADDITIVE_CUTOFF(frequency, level, hn::Set(hn::DFromV<V>(), 10.0f));
    }

    // (Amp1 sin t + Amp2 sin 2t + Amp3 sin 3t + Amp4 sin 4t) / 4 as sin t times a cubic in cos t:
    // sin 2t = 2 s c, sin 3t = s (4 c^2 - 1), sin 4t = s (8 c^3 - 4 c). The cubic's coefficients
    // (the quarter folded in) are formed once per call.
    // sin t and cos t come from the half angle h, within a quarter turn of 0 once the whole cycles
    // are taken off (exactly, in double precision): sin t = 2 sin h cos h, cos t = 1 - 2 sin^2 h,
    // the 2 of the sine folded into the cubic; so no quarter turns have to be undone.
    static void fillHarmonicSum(const double* time, double frequency, double phaseOffset,
                                const float* amp, float* out, int lanes) {
        const DF df;
        const DD dd;
        const auto f = hn::Set(dd, frequency);
        const auto o = hn::Set(dd, phaseOffset);
        const auto p0 = hn::Set(df, (amp[0] - amp[2]) * 0.5f);
        const auto p1 = hn::Set(df, amp[1] - amp[3] * 2.0f);
        const auto p2 = hn::Set(df, amp[2] * 2.0f);
        const auto p3 = hn::Set(df, amp[3] * 4.0f);
        const auto pi = hn::Set(df, kPi);
        const auto one = hn::Set(df, 1.0f);
        const auto two = hn::Set(df, 2.0f);
        for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(df))) {
            // The cycle's fraction less its nearest whole number: [-1/2, 1/2].
            const auto r = framesOfHalves(
                [&](int at) {
                    const auto cycles = hn::Add(hn::Mul(f, hn::LoadU(dd, time + at)), o);
                    return hn::Sub(cycles, hn::Round(cycles));
                },
                k);
            const auto h = hn::Mul(pi, r);
            const auto h2 = hn::Mul(h, h);
            // Near-minimax polynomials on [-pi/2, pi/2], within about a unit in the last place.
            auto ps =
                hn::MulAdd(hn::Set(df, 2.6051077384e-06f), h2, hn::Set(df, -1.9809017249e-04f));
            ps = hn::MulAdd(ps, h2, hn::Set(df, 8.3330497146e-03f));
            ps = hn::MulAdd(ps, h2, hn::Set(df, -1.6666658223e-01f));
            const auto sine = hn::MulAdd(hn::Mul(h, h2), ps, h);
            auto pc =
                hn::MulAdd(hn::Set(df, -2.6050656743e-07f), h2, hn::Set(df, 2.4760109227e-05f));
            pc = hn::MulAdd(pc, h2, hn::Set(df, -1.3888360700e-03f));
            pc = hn::MulAdd(pc, h2, hn::Set(df, 4.1666634381e-02f));
            pc = hn::MulAdd(pc, h2, hn::Set(df, -0.5f));
            const auto cosine = hn::MulAdd(pc, h2, one);
            const auto c = hn::NegMulAdd(two, hn::Mul(sine, sine), one);
            const auto cubic = hn::MulAdd(hn::MulAdd(hn::MulAdd(p3, c, p2), c, p1), c, p0);
            hn::StoreU(hn::Mul(hn::Mul(sine, cosine), cubic), df, out + k);
        }
    }

    static void fillShared(const FrameInputs& /*in*/, RenderScratch& /*s*/, int /*lanes*/) {}

    // The voice's samples of the chunk.
    static void fillVoice(const FrameInputs& in, RenderScratch& s, double frequency,
                          double phaseOffset, float* out, int lanes) {
        float amp[4];
        weightedHarmonicAmps(in.harmonicAmp, static_cast<float>(frequency), in.sampleRate, amp);
        fillHarmonicSum(s.time, frequency, phaseOffset, amp, out, lanes);
    }
};

// How the render loop finds a variant's vector form from the variant.
template <class Plain>
struct VectorForm;
template <>
struct VectorForm<Additive> {
    using Type = AdditiveVector;
};

}  // namespace
// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace orvanta
HWY_AFTER_NAMESPACE();

#endif
#endif
