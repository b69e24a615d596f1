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

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "engine/render_scratch.h"
#include "engine/vector/kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace orvanta {
namespace HWY_NAMESPACE {
namespace {

struct SubtractiveVector {
    using Plain = Subtractive;

    template <class V>
    static V cutoff(V frequency, V level, V lfo, const FrameInputs& in) {
        return ORVANTA_SUBTRACTIVE_CUTOFF(frequency, level, lfo, in.vcfLfo != 0.0f);
    }

    // The noise oscillator's scaling sine is that of the rounded cycles f x time of each frame,
    // to about 1e-15, since the phase it scales reaches 1e8 cycles after hours. Rather than a
    // double-precision sine per frame, the lanes of a segment's first group of frames are seeded
    // with their exact sine and cosine, and each later group of the segment turns them by the
    // angle of its whole number of groups' cycles; the rounding of the cycles, which the turn
    // does not follow, is added back to second order.
    static constexpr int kGroupFrames = HWY_MAX(4, static_cast<int>(hn::MaxLanes(DD())));
    static constexpr int kSegmentGroups = kNoiseSegmentFrames / kGroupFrames;
    static_assert(kGroupFrames <= kNoiseMaxGroupFrames && kNoiseSegmentFrames % kGroupFrames == 0);

    // The time of the frames from `first` on, as fillTime forms it.
    static hn::Vec<DD> timeOfFrames(std::int64_t first, double rate) {
        const DD dd;
        return hn::Div(hn::Add(hn::Set(dd, static_cast<double>(first)), hn::Iota(dd, 0.0)),
                       hn::Set(dd, rate));
    }

    // The time of the chunk's frames from the start of the group that holds its first.
    static void fillGroupTime(NoiseScales& n, double rate, int lanes) {
        const int n0 = static_cast<int>(n.chunkStart % kGroupFrames);
        const int end = (n0 + lanes + kGroupFrames - 1) / kGroupFrames * kGroupFrames;
        for (int k = 0; k < end; k += static_cast<int>(hn::Lanes(DD()))) {
            hn::StoreU(timeOfFrames(n.chunkStart - n0 + k, rate), DD(), n.groupTime + k);
        }
    }

    // The LFO of every frame of the chunk when a voice needs it, and the noise's time base.
    static void fillShared(const FrameInputs& in, RenderScratch& s, int lanes) {
        if (Subtractive::needsLfo(in)) {
            const double f = in.lfoFrequency;
            fillSines([&](int k) { return fractionsAt(s.time, f, 0.0, k); }, nullptr, s.lfo, lanes);
        }
        if (in.noise != 0.0f) {
            fillGroupTime(s.noise, in.sampleRate, lanes);
        }
    }

    // The turns of a segment's groups, for the slot's frequency and rate.
    static void prepareTurns(NoiseRotation& r, double frequency, double rate) {
        r.valid = true;
        r.frequency = frequency;
        r.sampleRate = static_cast<float>(rate);
        r.segment = -1;
        for (int m = 0; m < kSegmentGroups; ++m) {
            r.turnCycles[m] = m * kGroupFrames * frequency / rate;
        }
        const DD dd;
        for (int m = 0; m < kSegmentGroups; m += static_cast<int>(hn::Lanes(dd))) {
            const auto sc = preciseSineCosineOfCycles(dd, hn::LoadU(dd, r.turnCycles + m));
            hn::StoreU(sc.sine, dd, r.turnSine + m);
            hn::StoreU(sc.cosine, dd, r.turnCosine + m);
        }
    }

    // The seed of a segment: the exact sine and cosine of the cycles of its first group's frames.
    static void seed(NoiseRotation& r, double rate, std::int64_t segment) {
        const DD dd;
        const auto f = hn::Set(dd, r.frequency);
        for (int lane = 0; lane < kGroupFrames; lane += static_cast<int>(hn::Lanes(dd))) {
            const auto cycles =
                hn::Mul(f, timeOfFrames(segment * kNoiseSegmentFrames + lane, rate));
            const auto sc = preciseSineCosineOfCycles(dd, cycles);
            const auto twoPi = hn::Set(dd, kTwoPiPrecise);
            hn::StoreU(sc.sine, dd, r.seedSine + lane);
            hn::StoreU(sc.cosine, dd, r.seedCosine + lane);
            hn::StoreU(hn::Mul(twoPi, sc.sine), dd, r.seedSlopeSine + lane);
            hn::StoreU(hn::Mul(twoPi, sc.cosine), dd, r.seedSlopeCosine + lane);
            hn::StoreU(cycles, dd, r.seedCycles + lane);
        }
        r.segment = segment;
        r.firstOrder =
            r.seedCycles[0] + kNoiseSegmentFrames * r.frequency / rate < kFirstOrderCycles;
    }

    // Below this many cycles the rounding of the time base turns the scaling sine by so little
    // (2 pi x a few units of 2^-33 cycles) that the turn's second-order term moves the noise's
    // phase by less than 1e-12 cycles.
    static constexpr double kFirstOrderCycles = 524288.0;  // 2^19

    // The noise's outer fractions of the chunk's groups into n.fractions, from the group that
    // holds the chunk's first frame.
    static void fillNoiseFractions(NoiseScales& n, NoiseRotation& r, double frequency, double rate,
                                   int lanes) {
        const DD dd;
        if (!r.valid || r.frequency != frequency || r.sampleRate != static_cast<float>(rate)) {
            prepareTurns(r, frequency, rate);
        }
        const std::int64_t first = n.chunkStart / kGroupFrames;
        const int n0 = static_cast<int>(n.chunkStart - first * kGroupFrames);
        const int groups = (n0 + lanes + kGroupFrames - 1) / kGroupFrames;
        const auto f = hn::Set(dd, frequency);
        // 2 pi^2: the second-order term of the turn by 2 pi u is 2 pi^2 u^2 x the sine.
        const auto halfTwoPiSquared = hn::Set(dd, 0.5 * kTwoPiPrecise * kTwoPiPrecise);
        // The groups of one segment, from the i-th of the chunk and the m-th of the segment.
        const auto groupsOf = [&](auto firstOrder, int i, int m, int end) HWY_ATTR {
            for (; i < end; ++i, ++m) {
                const auto turnSine = hn::Set(dd, r.turnSine[m]);
                const auto turnCosine = hn::Set(dd, r.turnCosine[m]);
                const auto turnCycles = hn::Set(dd, r.turnCycles[m]);
                for (int lane = 0; lane < kGroupFrames; lane += static_cast<int>(hn::Lanes(dd))) {
                    const auto sine =
                        hn::MulAdd(hn::LoadU(dd, r.seedSine + lane), turnCosine,
                                   hn::Mul(hn::LoadU(dd, r.seedCosine + lane), turnSine));
                    // 2 pi x the cosine: the sine's slope per cycle.
                    const auto slope =
                        hn::NegMulAdd(hn::LoadU(dd, r.seedSlopeSine + lane), turnSine,
                                      hn::Mul(hn::LoadU(dd, r.seedSlopeCosine + lane), turnCosine));
                    const int at = i * kGroupFrames + lane;
                    const auto cycles = hn::Mul(f, hn::LoadU(dd, n.groupTime + at));
                    // The cycles less the seed's and the turn's: the rounding of the time base.
                    const auto u =
                        hn::Sub(hn::Sub(cycles, hn::LoadU(dd, r.seedCycles + lane)), turnCycles);
                    const auto scale =
                        decltype(firstOrder)::value
                            ? hn::MulAdd(u, slope, sine)
                            : hn::MulAdd(u,
                                         hn::NegMulAdd(hn::Mul(halfTwoPiSquared, u), sine, slope),
                                         sine);
                    hn::StoreU(fractionOf(hn::Mul(scale, cycles)), dd, n.fractions + at);
                }
            }
        };
        for (int i = 0; i < groups;) {
            const std::int64_t g = first + i;
            const std::int64_t segment = g / kSegmentGroups;
            if (segment != r.segment) {
                seed(r, rate, segment);
            }
            // The groups of this segment that the chunk holds.
            const int m0 = static_cast<int>(g - segment * kSegmentGroups);
            const int end = std::min(groups, i + kSegmentGroups - m0);
            if (r.firstOrder) {
                groupsOf(std::true_type(), i, m0, end);
            } else {
                groupsOf(std::false_type(), i, m0, end);
            }
            i = end;
        }
    }

    // The voice's samples of the chunk after the tremolo.
    static void fillVoice(const FrameInputs& in, RenderScratch& s, double frequency,
                          double phaseOffset, float* out, int lanes) {
        const float* lfo = in.tremolo != 0.0f ? s.lfo : nullptr;
        if (in.noise == 0.0f) {
            fillSines([&](int k) { return fractionsAt(s.time, frequency, phaseOffset, k); }, lfo,
                      out, lanes);
            return;
        }
        NoiseScales& n = s.noise;
        fillNoiseFractions(n, n.voice[n.slot], frequency, in.sampleRate, lanes);
        const double* fractions = n.fractions + n.chunkStart % kGroupFrames;
        const DD dd;
        fillSines(
            [&](int k) {
                return framesOfHalves([&](int at) { return hn::LoadU(dd, fractions + at); }, k);
            },
            lfo, out, lanes);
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
