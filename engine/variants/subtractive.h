// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Korvel: a sine oscillator that the noise switch turns into a sine of a phase scaled by its own
// sine, a tremolo by the LFO, a cutoff that follows the filter envelope or the LFO, releases
// measured from the sustain parameters. The plain per-frame form first, then the vector form of
// the render loop (compiled once per instruction set).
#ifndef ORVANTA_ENGINE_VARIANTS_SUBTRACTIVE_H_
#define ORVANTA_ENGINE_VARIANTS_SUBTRACTIVE_H_

#include "engine/frame_inputs.h"
#include "engine/oscillator_phase.h"
#include "engine/voice_state.h"
#include "params/param_desc.h"
#include "params/param_ids.h"
#include "params/param_table.h"

// The cutoff rule, written once for one frame and for a vector of frames: the note's frequency
// moved by the filter envelope's level, times the LFO when the cutoff follows it.
#define ORVANTA_SUBTRACTIVE_CUTOFF(frequency, level, lfo, followsLfo) \
    ((followsLfo) ? (frequency) + (level) * (lfo) : (frequency) + (frequency) * (level))

namespace orvanta {

struct Subtractive {
    // index, realValue, default, min, max, name, label, kind, readOnly
    static constexpr ParamDesc kParams[kNumParams] = {
        {param::kNoise, 0.0f, 0.0f, 0.0f, 1.0f, "noise", "", ParamKind::Switch, 0},
        {param::kTremolo, 0.0f, 1.0f, 0.0f, 1.0f, "Tremolo", "", ParamKind::Switch, 0},
        {param::kLfoFreq, 0.0f, 1.0f, 0.6f, 16.0f, "LFOfreq", "Hz", ParamKind::Linear, 0},
        {param::kVcfLfo, 0.0f, 1.0f, 0.0f, 1.0f, "VCF-LFO", "", ParamKind::Switch, 0},
        {param::kAttack, 0.0f, 0.5f, 0.0f, 2.0f, "Attack", "s", ParamKind::Linear, 0},
        {param::kDecay, 0.0f, 0.5f, 0.0f, 2.0f, "Decay", "s", ParamKind::Linear, 0},
        {param::kSustain, 0.0f, 0.5f, 0.01f, 1.0f, "Sustain", "dB", ParamKind::Decibel, 0},
        {param::kRelease, 0.0f, 0.5f, 0.0f, 2.0f, "Release", "s", ParamKind::Linear, 0},
        {param::kFilterBypass, 0.0f, 1.0f, 0.0f, 1.0f, "fBypass", "", ParamKind::Switch, 0},
        {param::kFilterQuality, 0.0f, 0.1f, 0.1f, 2.0f, "fQual", "", ParamKind::Linear, 0},
        {param::kFilterAttack, 0.0f, 0.5f, 0.0f, 2.0f, "fAtt", "s", ParamKind::Linear, 0},
        {param::kFilterDecay, 0.0f, 0.5f, 0.0f, 2.0f, "fDec", "s", ParamKind::Linear, 0},
        {param::kFilterSustain, 0.0f, 0.5f, 0.01f, 1.0f, "fSus", "dB", ParamKind::Decibel, 0},
        {param::kFilterRelease, 0.0f, 0.5f, 0.0f, 2.0f, "fRel", "s", ParamKind::Linear, 0},
        {param::kVolume, 0.0f, 1.0f, 0.0f, 1.0f, "Vol", "dB", ParamKind::Decibel, 0},
    };

    // Added to a release time before it is turned into frames.
    static constexpr float kReleaseAddend = 0.000025f;

    static void readParameters(const ParamTable& params, FrameInputs& in) {
        in.noise = params.getRealValue(param::kNoise);
        in.tremolo = params.getRealValue(param::kTremolo);
        in.vcfLfo = params.getRealValue(param::kVcfLfo);
        in.lfoFrequency = params.getRealValue(param::kLfoFreq);
    }

    static bool cutoffFollowsLfo(const FrameInputs& in) {
        return in.vcfLfo != 0.0f && in.filterBypass == 0.0f;
    }

    // Only the voices that sound need the LFO, so an idle frame does not pay for its sine.
    static bool needsLfo(const FrameInputs& in) {
        return in.tremolo != 0.0f || cutoffFollowsLfo(in);
    }

    // The voice's raw sample of the frame.
    static float oscillatorSample(const VoiceState& v, const FrameInputs& in) {
        const double cycles = static_cast<double>(v.frequency) * in.time;
        const double tone = cycles + static_cast<double>(v.phaseOffset);
        if (in.noise == 0.0f) {
            return sineOfCycles(tone);
        }
        // The note's phase scaled by a sine of itself: broadband once t has grown. The scaling
        // sine stays in double precision, since the phase it scales grows without bound.
        return sineOfCycles(preciseSineOfCycles(cycles) * cycles);
    }

    static float tremolo(float sample, const FrameInputs& in) {
        return in.tremolo != 0.0f ? in.lfo * sample : sample;
    }

    // The filter's cutoff from the note's frequency, the filter envelope's level and the LFO.
    static float cutoff(float frequency, float level, float lfo, const FrameInputs& in) {
        return ORVANTA_SUBTRACTIVE_CUTOFF(frequency, level, lfo, in.vcfLfo != 0.0f);
    }

    // The largest input the voice's filter gets: the oscillator's sample after the tremolo.
    static double filterInputBound(const FrameInputs& /*in*/) { return 1.0; }

    // The noise oscillator spreads over every frequency, so that the filter's resonance peak
    // counts rather than its gain at the note.
    static bool filterInputIsBroadband(const FrameInputs& in) { return in.noise != 0.0f; }

    // What each envelope's release falls from: the sustain parameters, not the levels reached.
    struct ReleaseFrom {
        float amp;
        float filter;
    };
    static ReleaseFrom releaseFrom(const ParamTable& params, const VoiceState& /*v*/) {
        return {params.getRealValue(param::kSustain), params.getRealValue(param::kFilterSustain)};
    }
};

}  // namespace orvanta

#endif  // ORVANTA_ENGINE_VARIANTS_SUBTRACTIVE_H_

// The vector form, for each instruction set the render loop is compiled for.
#if defined(HWY_NAMESPACE)
#if defined(ORVANTA_ENGINE_VARIANTS_SUBTRACTIVE_VECTOR_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORVANTA_ENGINE_VARIANTS_SUBTRACTIVE_VECTOR_
#undef ORVANTA_ENGINE_VARIANTS_SUBTRACTIVE_VECTOR_
#else
#define ORVANTA_ENGINE_VARIANTS_SUBTRACTIVE_VECTOR_
#endif

#include "engine/render_scratch.h"
#include "engine/vector/kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace orvanta {
namespace HWY_NAMESPACE {
namespace {

struct SubtractiveVector {
    using Plain = Subtractive;

    static hn::Vec<DF> cutoff(hn::Vec<DF> frequency, hn::Vec<DF> level, hn::Vec<DF> lfo,
                              const FrameInputs& in) {
        return ORVANTA_SUBTRACTIVE_CUTOFF(frequency, level, lfo, in.vcfLfo != 0.0f);
    }

    // The LFO of every frame of the chunk, when a voice needs it.
    static void fillShared(const FrameInputs& in, RenderScratch& s, int lanes) {
        if (Subtractive::needsLfo(in)) {
            const double f = in.lfoFrequency;
            fillSines([&](int k) { return fractionsAt(s.time, f, 0.0, k); }, nullptr, s.lfo, lanes);
        }
    }

    // The voice's samples of the chunk after the tremolo.
    static void fillVoice(const FrameInputs& in, RenderScratch& s, double frequency,
                          double phaseOffset, float* out, int lanes) {
        const float* lfo = in.tremolo != 0.0f ? s.lfo : nullptr;
        if (in.noise == 0.0f) {
            fillSines([&](int k) { return fractionsAt(s.time, frequency, phaseOffset, k); }, lfo,
                      out, lanes);
        } else {
            fillSines([&](int k) { return noiseFractionsAt(s.time, frequency, k); }, lfo, out,
                      lanes);
        }
    }
};

// How the render loop finds a variant's vector form from the variant.
template <class Plain>
struct VectorForm;
template <>
struct VectorForm<Subtractive> {
    using Type = SubtractiveVector;
};

}  // namespace
// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace orvanta
HWY_AFTER_NAMESPACE();

#endif
#endif
