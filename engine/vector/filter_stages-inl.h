// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The filter's stages over a chunk: each voice's cutoffs, cotangents and the parts of its steps
// that do not depend on the shared state, then the chain guard and the shared state itself,
// stepped frame by frame and within each frame voice by voice in slot order.
#if defined(ORVANTA_ENGINE_VECTOR_FILTER_STAGES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORVANTA_ENGINE_VECTOR_FILTER_STAGES_INL_H_
#undef ORVANTA_ENGINE_VECTOR_FILTER_STAGES_INL_H_
#else
#define ORVANTA_ENGINE_VECTOR_FILTER_STAGES_INL_H_
#endif

#include <hwy/highway.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/chain_guard.h"
#include "engine/frame_inputs.h"
#include "engine/render_scratch.h"
#include "engine/shared_lowpass.h"
#include "engine/variants/variant.h"
#include "engine/vector/kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace orvanta {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

using VariantVector = VectorForm<Variant>::Type;

// The cotangent of the filter's angle for a vector of cutoffs, the angle as lowpassAngle forms it.
template <class D, class V>
HWY_INLINE V cotangentOfCutoff(D d, V cutoff, float sampleRate) {
    const auto highest = hn::Set(d, kMaxCutoffRatio * sampleRate);
    const auto lowest = hn::Set(d, kMinCutoff);
    // As lowpassAngle: a cutoff that is not a number takes the upper limit.
    const auto limited = hn::IfThenElse(
        hn::Lt(cutoff, highest), hn::IfThenElse(hn::Gt(cutoff, lowest), cutoff, lowest), highest);
    // As lowpassAngle forms it: a product with pi/fs would round differently.
    return cotangent(d, hn::Div(hn::Mul(hn::Set(d, kPi), limited), hn::Set(d, sampleRate)));
}

// The voice's filter cutoff per frame, by the variant's rule, then the cotangent of the filter's
// angle. `in` is a copy the stores cannot reach, so that the rule's choices stay out of the loop.
template <bool kFollowsLfo>
void fillCotangentsOf(const FrameInputs in, float frequency, const float* filterLevel,
                      const float* lfo, float* cotangents, int lanes) {
    const DF df;
    const auto f = hn::Set(df, frequency);
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(df))) {
        const auto moved = kFollowsLfo ? hn::LoadU(df, lfo + k) : hn::Zero(df);
        const auto cutoff = VariantVector::cutoff(f, hn::LoadU(df, filterLevel + k), moved, in);
        hn::StoreU(cotangentOfCutoff(df, cutoff, in.sampleRate), df, cotangents + k);
    }
}

// `lfo` holds the LFO only where the cutoff follows it.
inline void fillCotangents(const FrameInputs& in, float frequency, const float* filterLevel,
                           const float* lfo, float* cotangents, int lanes) {
    if (Variant::cutoffFollowsLfo(in)) {
        fillCotangentsOf<true>(in, frequency, filterLevel, lfo, cotangents, lanes);
    } else {
        fillCotangentsOf<false>(in, frequency, filterLevel, lfo, cotangents, lanes);
    }
}

// The parts of each filter step that do not depend on the shared state. With y = a1 x + z1,
//   z1' = a2 x - b1 y + z2 = a1 x (2 - b1) + z2 - b1 z1
//   z2' = a3 x - b2 y      = a1 x (1 - b2) - b2 z1
// so the serial part of a step waits for one multiply and one add, not four operations. Only
// a1 x, b1 and b2 are kept: the feeds a1 x (2 - b1) and a1 x (1 - b2) are formed where they are
// read, which costs less than storing them and reading them back.
template <class V>
inline void storeFilterSteps(DD dd, const StepCoefficients<V>& c, V x, FilterSteps& f, int k) {
    hn::StoreU(hn::Mul(c.a1, x), dd, f.direct + k);
    hn::StoreU(c.b1, dd, f.frameB1 + k);
    hn::StoreU(c.b2, dd, f.frameB2 + k);
}

// The feeds a1 x (2 - b1) and a1 x (1 - b2), for a vector of frames and for one frame.
HWY_INLINE hn::Vec<DD> feedZ1Of(hn::Vec<DD> direct, hn::Vec<DD> b1) {
    return hn::Mul(direct, hn::Sub(hn::Set(DD(), 2.0), b1));
}
HWY_INLINE hn::Vec<DD> feedZ2Of(hn::Vec<DD> direct, hn::Vec<DD> b2) {
    return hn::Mul(direct, hn::Sub(hn::Set(DD(), 1.0), b2));
}
inline double feedZ1Of(double direct, double b1) {
    return direct * (2.0 - b1);
}
inline double feedZ2Of(double direct, double b2) {
    return direct * (1.0 - b2);
}

// What bounds every voice's state in the chunk; the note's tangent is each voice's own.
inline ReachInputs chunkReachInputs(const FrameInputs& in) {
    ReachInputs r{0.0, lowpassDamping(in.filterQuality), Variant::filterInputBound(in),
                  Variant::filterInputIsBroadband(in), 0.0};
    if (r.broadband) {
        r.broadbandReach = voiceReach(lowpassPeakGain(r.q), r.inputBound);
    }
    return r;
}

// A bound on every step's f2 = a1 x (1 - b2) = 2 q c x / (1 + q c + c^2)^2 over all cotangents
// c > 0, for an input within its bound: c / (1 + q c + c^2)^2 is largest where
// 1 - q c - 3 c^2 = 0. Raised a little for the rounding of the terms and of the bound.
inline double feedZ2Bound(const ReachInputs& r) {
    const double q = r.q;
    const double c = (std::sqrt(q * q + 12.0) - q) / 6.0;
    const double below = 1.0 + q * c + c * c;
    return 2.0 * q * c / (below * below) * r.inputBound * (1.0 + 1e-6);
}

inline ReachInputs voiceReachInputs(const ReachInputs& chunk, const FrameInputs& in,
                                    float frequency, int slot, NoteTangents& tangents) {
    ReachInputs r = chunk;
    if (!r.broadband) {
        r.noteTangent = tangents.of(slot, frequency, in.sampleRate);
    }
    return r;
}

// A broadband input has one reach in every frame, the chunk's, kept in `broadbandReach`.
inline void fillFilterSteps(const float* cotangents, float damping, const ReachInputs& reach,
                            const double* broadbandReach, const float* signal, FilterSteps& f,
                            int lanes) {
    const DD dd;
    const DHalfF dh;
    const auto q = hn::Set(dd, lowpassDamping(damping));
    f.b1 = f.frameB1;
    f.b2 = f.frameB2;
    f.steady = false;
    if (reach.broadband) {
        for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(dd))) {
            const auto cot = hn::PromoteTo(dd, hn::LoadU(dh, cotangents + k));
            storeFilterSteps(dd, stepCoefficients(dd, cot, q),
                             hn::PromoteTo(dd, hn::LoadU(dh, signal + k)), f, k);
        }
        f.smallestReach = reach.broadbandReach;
        f.reach = broadbandReach;
        return;
    }
    auto smallest = hn::Set(dd, HUGE_VAL);
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(dd))) {
        const auto cot = hn::PromoteTo(dd, hn::LoadU(dh, cotangents + k));
        const auto c = stepCoefficients(dd, cot, q);
        storeFilterSteps(dd, c, hn::PromoteTo(dd, hn::LoadU(dh, signal + k)), f, k);
        const auto frameReach = stateReach(dd, cot, reach);
        hn::StoreU(frameReach, dd, f.frameReach + k);
        smallest = hn::Min(smallest, frameReach);
    }
    f.smallestReach = hn::GetLane(hn::MinOfLanes(dd, smallest));
    f.reach = f.frameReach;
}

// A cubic's coefficients of offset^0 .. offset^3, each in every lane, and its value.
struct CubicTerms {
    hn::Vec<DD> c0, c1, c2, c3;

    explicit CubicTerms(const double* terms)
        : c0(hn::Set(DD(), terms[0])),
          c1(hn::Set(DD(), terms[1])),
          c2(hn::Set(DD(), terms[2])),
          c3(hn::Set(DD(), terms[3])) {}

    HWY_INLINE hn::Vec<DD> of(hn::Vec<DD> offset) const {
        return hn::MulAdd(hn::MulAdd(hn::MulAdd(c3, offset, c2), offset, c1), offset, c0);
    }
};

// The same for a cutoff that follows the LFO, from the note's cubics (following_filter.h): each
// frame's terms from its angle's offset from the note's, which `offsets` holds. A frame whose
// offset lies beyond the cubics' range (a level above the envelope's peak) takes the exact
// terms, lane by lane, so that a frame's terms depend on the frame alone; `kAllCovered` when
// the chunk has no such frame.
template <bool kBroadband, bool kAllCovered>
void fillFollowingFilterStepsOf(const FrameInputs in, const FollowingFilter& p,
                                const float* filterLevel, const float* lfo, const float* offsets,
                                const ReachInputs reach, const float* signal, FilterSteps& f,
                                int lanes) {
    const DD dd;
    const DHalfF dh;
    const auto widest = hn::Set(dd, static_cast<double>(p.widestOffset));
    const auto one = hn::Set(dd, 1.0);
    const CubicTerms a1(p.a1), b1(p.b1), tangent(p.tangent);
    const auto four = hn::Set(dd, 4.0);
    auto smallest = hn::Set(dd, HUGE_VAL);
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(dd))) {
        const auto offset = hn::PromoteTo(dd, hn::LoadU(dh, offsets + k));
        // 1 + b1 + b2 = 4 a1: b2 from a1 and b1, closer to the exact b2 than a cubic of its own.
        const auto termA1 = a1.of(offset);
        const auto termB1 = b1.of(offset);
        StepCoefficients<hn::Vec<DD>> c{termA1, termB1,
                                        hn::Sub(hn::MulSub(four, termA1, one), termB1)};
        hn::Vec<DD> cot = one;
        if (!kBroadband) {
            cot = hn::Div(one, tangent.of(offset));
        }
        // Not a number also takes the exact terms.
        const auto covered = hn::Le(hn::Abs(offset), widest);
        if (!kAllCovered && HWY_UNLIKELY(!hn::AllTrue(dd, covered))) {
            const auto frequency = hn::Set(dh, p.frequency);
            const auto cutoff = VariantVector::cutoff(frequency, hn::LoadU(dh, filterLevel + k),
                                                      hn::LoadU(dh, lfo + k), in);
            const auto exactCot = hn::PromoteTo(dd, cotangentOfCutoff(dh, cutoff, in.sampleRate));
            const auto exact = stepCoefficients(dd, exactCot, hn::Set(dd, p.damping));
            c = {hn::IfThenElse(covered, c.a1, exact.a1), hn::IfThenElse(covered, c.b1, exact.b1),
                 hn::IfThenElse(covered, c.b2, exact.b2)};
            cot = hn::IfThenElse(covered, cot, exactCot);
        }
        storeFilterSteps(dd, c, hn::PromoteTo(dd, hn::LoadU(dh, signal + k)), f, k);
        if (!kBroadband) {
            const auto frameReach = stateReach(dd, cot, reach);
            hn::StoreU(frameReach, dd, f.frameReach + k);
            smallest = hn::Min(smallest, frameReach);
        }
    }
    if (!kBroadband) {
        f.smallestReach = hn::GetLane(hn::MinOfLanes(dd, smallest));
    }
}

// Each frame's angle less the note's, the angle formed from the cutoff as lowpassAngle forms
// it; exact in single precision where the cubics cover it. Frames beyond them have their
// cutoffs limited again where their terms are formed. True when the cubics cover every frame.
inline bool fillFollowingOffsets(const FrameInputs in, const FollowingFilter& p,
                                 const float* filterLevel, const float* lfo, float* offsets,
                                 int lanes) {
    const DF df;
    const auto frequency = hn::Set(df, p.frequency);
    const auto pi = hn::Set(df, kPi);
    const auto rate = hn::Set(df, in.sampleRate);
    const auto noteAngle = hn::Set(df, p.noteAngle);
    const auto widest = hn::Set(df, p.widestOffset);
    auto covered = hn::Eq(widest, widest);
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(df))) {
        const auto cutoff = VariantVector::cutoff(frequency, hn::LoadU(df, filterLevel + k),
                                                  hn::LoadU(df, lfo + k), in);
        const auto offset = hn::Sub(hn::Div(hn::Mul(pi, cutoff), rate), noteAngle);
        hn::StoreU(offset, df, offsets + k);
        covered = hn::And(covered, hn::Le(hn::Abs(offset), widest));
    }
    return hn::AllTrue(df, covered);
}

inline void fillFollowingFilterSteps(const FrameInputs& in, const FollowingFilter& p,
                                     const float* filterLevel, const float* lfo,
                                     const ReachInputs& reach, const double* broadbandReach,
                                     const float* signal, float* offsets, FilterSteps& f,
                                     int lanes) {
    // The cutoff follows the LFO in every frame here: said so, the rule's choice folds away.
    FrameInputs following = in;
    following.vcfLfo = 1.0f;
    const bool allCovered = fillFollowingOffsets(following, p, filterLevel, lfo, offsets, lanes);
    f.b1 = f.frameB1;
    f.b2 = f.frameB2;
    f.steady = false;
    const auto fill = [&](auto broadband, auto covered) {
        fillFollowingFilterStepsOf<decltype(broadband)::value, decltype(covered)::value>(
            following, p, filterLevel, lfo, offsets, reach, signal, f, lanes);
    };
    using Yes = std::true_type;
    using No = std::false_type;
    if (reach.broadband) {
        allCovered ? fill(Yes(), Yes()) : fill(Yes(), No());
        f.smallestReach = reach.broadbandReach;
        f.reach = broadbandReach;
    } else {
        allCovered ? fill(No(), Yes()) : fill(No(), No());
        f.reach = f.frameReach;
    }
}

// The same for a cutoff that stays put over the chunk: one set of coefficients for every frame,
// kept in `steady` from chunk to chunk while the cutoff, the damping and the reach's inputs stay.
inline void fillSteadyFilterSteps(const FrameInputs& in, float frequency, float filterLevel,
                                  const ReachInputs& reach, const float* signal, FilterSteps& f,
                                  SteadyFilter& steady, int lanes) {
    const DD dd;
    const DHalfF dh;
    if (!steady.valid || steady.frequency != frequency || steady.filterLevel != filterLevel ||
        steady.filterQuality != in.filterQuality || steady.sampleRate != in.sampleRate ||
        steady.inputBound != reach.inputBound || steady.broadband != reach.broadband) {
        // The cutoff does not follow the LFO here.
        const float cutoff = Variant::cutoff(frequency, filterLevel, 0.0f, in);
        const DF df;
        const float cot =
            hn::GetLane(cotangent(df, hn::Set(df, lowpassAngle(cutoff, in.sampleRate))));
        const auto cotangents = hn::Set(dd, static_cast<double>(cot));
        const auto c =
            stepCoefficients(dd, cotangents, hn::Set(dd, lowpassDamping(in.filterQuality)));
        const auto reaches = stateReach(dd, cotangents, reach);
        steady.valid = true;
        steady.frequency = frequency;
        steady.filterLevel = filterLevel;
        steady.filterQuality = in.filterQuality;
        steady.sampleRate = in.sampleRate;
        steady.inputBound = reach.inputBound;
        steady.broadband = reach.broadband;
        steady.a1 = hn::GetLane(c.a1);
        steady.twoLessB1 = 2.0 - hn::GetLane(c.b1);
        steady.oneLessB2 = 1.0 - hn::GetLane(c.b2);
        for (int k = 0; k < kChunkFrames; k += static_cast<int>(hn::Lanes(dd))) {
            hn::StoreU(c.b1, dd, steady.b1 + k);
            hn::StoreU(c.b2, dd, steady.b2 + k);
            hn::StoreU(reaches, dd, steady.reach + k);
        }
    }
    const auto a1 = hn::Set(dd, steady.a1);
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(dd))) {
        hn::StoreU(hn::Mul(a1, hn::PromoteTo(dd, hn::LoadU(dh, signal + k))), dd, f.direct + k);
    }
    f.b1 = steady.b1;
    f.b2 = steady.b2;
    f.steady = true;
    f.twoLessB1 = steady.twoLessB1;
    f.oneLessB2 = steady.oneLessB2;
    f.reach = steady.reach;
    f.smallestReach = steady.reach[0];
}

// A voice's b1 and b2 of the frames of the vector at `k`: when every voice is steady, its one
// pair in every lane, read without touching the rest of its frames.
template <bool kAllSteady>
HWY_INLINE hn::Vec<DD> termOf(const double* term, int k) {
    const DD dd;
    return kAllSteady ? hn::Set(dd, term[0]) : hn::LoadU(dd, term + k);
}

// The homogeneous part of a chain (m11..m22, det).
struct ChainTerms {
    hn::Vec<DD> m11, m12, m21, m22, det;
};

// A frame's chain as a recurrence in z1 alone. A voice's step takes the state to
//   z1' = f1 + z2 - b1 z1,  z2' = f2 - b2 z1,  with f1 = a1 x (2 - b1) and f2 = a1 x (1 - b2),
// so the z1 after the i-th step is w_i = h_i - b1_i w_(i-1) - b2_(i-1) w_(i-2), with
// h_i = f1_i + f2_(i-1), formed as a1 x_(i-1) (1 - b2_(i-1)) + f1_i in one multiply-add: two
// multiply-adds a step, and z2 need not be formed. The state at the frame's start enters as
// w_0 = z1 and as a step before the first with w = z2 and b2 = -1, so that the first step adds
// z2 in a multiply-add of the same form as the later steps' terms.
//
// The last two w of a frame as functions of the state at its start, each ofZ1 z1 + ofZ2 z2
// plus what the inputs add (c), the product of the steps' b2, the last step's b2 and its a1 x.
struct ChainRecurrence {
    hn::Vec<DD> ofZ1, ofZ1Before, ofZ2, ofZ2Before, det, lastB2;
};
struct InputRecurrence {
    hn::Vec<DD> c1, c2;
};

HWY_INLINE ChainRecurrence chainRecurrenceStart() {
    const DD dd;
    const auto zero = hn::Zero(dd);
    const auto one = hn::Set(dd, 1.0);
    return {one, zero, zero, one, one, hn::Set(dd, -1.0)};
}

HWY_INLINE InputRecurrence inputRecurrenceStart() {
    const auto zero = hn::Zero(DD());
    return {zero, zero};
}

// Appends one voice's step to the homogeneous part; `lastB2` is left to the caller.
HWY_INLINE void chainThrough(ChainRecurrence& r, hn::Vec<DD> b1, hn::Vec<DD> b2) {
    const auto zero = hn::Zero(DD());
    const auto a = hn::NegMulAdd(b1, r.ofZ1, hn::NegMulAdd(r.lastB2, r.ofZ1Before, zero));
    const auto b = hn::NegMulAdd(b1, r.ofZ2, hn::NegMulAdd(r.lastB2, r.ofZ2Before, zero));
    r = {a, r.ofZ1, b, r.ofZ2, hn::Mul(r.det, b2), r.lastB2};
}

// A step's h from its feed f1 and the previous step's a1 x and 1 - b2 (0 and 2 before the
// first step).
HWY_INLINE hn::Vec<DD> chainFeedOf(hn::Vec<DD> feedZ1, hn::Vec<DD> lastDirect,
                                   hn::Vec<DD> lastOneLessB2) {
    return hn::MulAdd(lastDirect, lastOneLessB2, feedZ1);
}

// Appends one voice's input terms, from the step's h; `lastB2` is the previous step's b2.
HWY_INLINE void inputsThrough(InputRecurrence& r, hn::Vec<DD> b1, hn::Vec<DD> lastB2,
                              hn::Vec<DD> h) {
    r = {hn::NegMulAdd(b1, r.c1, hn::NegMulAdd(lastB2, r.c2, h)), r.c1};
}

// What the inputs add to z2 over the frame, from the last step's b2 and a1 x.
HWY_INLINE hn::Vec<DD> inputsZ2Of(const InputRecurrence& r, hn::Vec<DD> lastB2,
                                  hn::Vec<DD> lastDirect) {
    return hn::NegMulAdd(lastB2, r.c2, feedZ2Of(lastDirect, lastB2));
}

// Calls voice(i) for each sounding voice in slot order, two a turn, so that recurrences whose
// last two terms trade places at every voice need no copies between turns.
template <class Voice>
HWY_INLINE void forEachVoiceTwoATurn(int count, Voice&& voice) {
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        voice(i);
        voice(i + 1);
    }
    if (i < count) {
        voice(i);
    }
}

// The frame's map and what its inputs add, from the recurrences after its last step.
HWY_INLINE ChainTerms chainTermsOf(const ChainRecurrence& r) {
    const auto zero = hn::Zero(DD());
    return {r.ofZ1, r.ofZ2, hn::NegMulAdd(r.lastB2, r.ofZ1Before, zero),
            hn::NegMulAdd(r.lastB2, r.ofZ2Before, zero), r.det};
}

// The lanes of the vector at `k` in which the voice's filter runs.
HWY_INLINE hn::Mask<DD> filterRuns(const VoiceChunk& c, int k) {
    const DD dd;
    return hn::Gt(hn::PromoteTo(dd, hn::LoadU(DHalfF(), c.filterLevel + k)), hn::Zero(dd));
}

// As chainGrows: |trace| <= 1 + det and |det| < 1, or the chain grows.
HWY_INLINE bool chainStable(const ChainTerms& t) {
    const DD dd;
    const auto one = hn::Set(dd, 1.0);
    return hn::AllTrue(dd, hn::And(hn::Le(hn::Abs(hn::Add(t.m11, t.m22)), hn::Add(one, t.det)),
                                   hn::Lt(hn::Abs(t.det), one)));
}

// The frames' chains, composed over the filtered voices in slot order: the map of the state
// (m11..m22, det) and what the voices' inputs add to it (c1, c2), so that a frame takes the
// state from its start to its end in one step. Where a frame's chain grows, the factor its state
// is scaled by before each of its steps. True when some frame's chain grows. When every voice
// is steady (and every step runs), the map is the same in every frame and is formed once.
template <bool kEveryStepRuns, bool kAllSteady>
bool fillChainMaps(RenderScratch& s, int count, int frames, int lanes) {
    static_assert(kEveryStepRuns || !kAllSteady, "steady chunks have every step run");
    const DD dd;
    const int n = static_cast<int>(hn::Lanes(dd));
    ChainMaps& m = s.chain;
    const auto store = [&](const ChainTerms& t, int k) {
        hn::StoreU(t.m11, dd, m.m11 + k);
        hn::StoreU(t.m12, dd, m.m12 + k);
        hn::StoreU(t.m21, dd, m.m21 + k);
        hn::StoreU(t.m22, dd, m.m22 + k);
        hn::StoreU(t.det, dd, m.det + k);
    };
    bool anyGrows = false;
    if (kAllSteady) {
        ChainRecurrence r = chainRecurrenceStart();
        // Each voice's one b1 and b2, and the b2 of the step before it (-1 before the first).
        double b1[kNumVoices];
        double b2[kNumVoices];
        double lastB2[kNumVoices];
        for (int i = 0; i < count; ++i) {
            const FilterSteps& f = s.soundingVoice[i]->filter;
            b1[i] = f.b1[0];
            b2[i] = f.b2[0];
            lastB2[i] = i == 0 ? -1.0 : b2[i - 1];
            chainThrough(r, hn::Set(dd, b1[i]), hn::Set(dd, b2[i]));
            r.lastB2 = hn::Set(dd, b2[i]);
        }
        // The one map, at frame 0: the readers of a steady chunk's map read it there.
        const ChainTerms t = chainTermsOf(r);
        store(t, 0);
        anyGrows = !chainStable(t);
        const auto endB2 = r.lastB2;
        double twoLessB1[kNumVoices];
        double lastOneLessB2[kNumVoices];
        for (int i = 0; i < count; ++i) {
            twoLessB1[i] = s.soundingVoice[i]->filter.twoLessB1;
            lastOneLessB2[i] = i == 0 ? 2.0 : s.soundingVoice[i - 1]->filter.oneLessB2;
        }
        const FilterSteps& last = s.soundingVoice[count - 1]->filter;
        // A voice's input terms of the vector of frames at `at`.
        const auto step = [&](InputRecurrence& q, int i, int at) HWY_ATTR {
            FilterSteps& f = s.soundingVoice[i]->filter;
            const double* lastDirect = i == 0 ? nullptr : s.soundingVoice[i - 1]->filter.direct;
            // The same product as the moving voices' feedZ1Of: 2 - b1 is formed once alike.
            const auto h =
                chainFeedOf(hn::Mul(hn::LoadU(dd, f.direct + at), hn::Set(dd, twoLessB1[i])),
                            lastDirect == nullptr ? hn::Zero(dd) : hn::LoadU(dd, lastDirect + at),
                            hn::Set(dd, lastOneLessB2[i]));
            inputsThrough(q, hn::Set(dd, b1[i]), hn::Set(dd, lastB2[i]), h);
            hn::StoreU(h, dd, f.chainFeed + at);
        };
        const auto finish = [&](const InputRecurrence& q, int at) HWY_ATTR {
            hn::StoreU(q.c1, dd, m.c1 + at);
            hn::StoreU(inputsZ2Of(q, endB2, hn::LoadU(dd, last.direct + at)), dd, m.c2 + at);
        };
        // Four vectors of frames side by side (their chains, each waiting on its own previous
        // voice, overlap), two voices a turn so that the recurrence's last two terms trade
        // places without copies.
        int k = 0;
        for (; k + 4 * n <= lanes; k += 4 * n) {
            InputRecurrence a = inputRecurrenceStart(), b = a, c = a, d = a;
            forEachVoiceTwoATurn(count, [&](int i) HWY_ATTR {
                step(a, i, k);
                step(b, i, k + n);
                step(c, i, k + 2 * n);
                step(d, i, k + 3 * n);
            });
            finish(a, k);
            finish(b, k + n);
            finish(c, k + 2 * n);
            finish(d, k + 3 * n);
        }
        for (; k < lanes; k += n) {
            InputRecurrence a = inputRecurrenceStart();
            for (int i = 0; i < count; ++i) {
                step(a, i, k);
            }
            finish(a, k);
        }
    } else {
        for (int k = 0; k < lanes; k += n) {
            ChainRecurrence r = chainRecurrenceStart();
            InputRecurrence q = inputRecurrenceStart();
            auto lastDirect = hn::Zero(dd);
            const auto through = [&](VoiceChunk& c) HWY_ATTR {
                const auto b1 = hn::LoadU(dd, c.filter.b1 + k);
                const auto b2 = hn::LoadU(dd, c.filter.b2 + k);
                const auto direct = hn::LoadU(dd, c.filter.direct + k);
                ChainRecurrence nr = r;
                InputRecurrence nq = q;
                chainThrough(nr, b1, b2);
                const auto h = chainFeedOf(feedZ1Of(direct, b1), lastDirect,
                                           hn::Sub(hn::Set(dd, 1.0), r.lastB2));
                inputsThrough(nq, b1, r.lastB2, h);
                nr.lastB2 = b2;
                hn::StoreU(h, dd, c.filter.chainFeed + k);
                if (kEveryStepRuns) {
                    r = nr;
                    q = nq;
                    lastDirect = direct;
                } else {
                    // A voice whose filter does not run leaves the state, and so the
                    // recurrences, as they are.
                    const auto runs = filterRuns(c, k);
                    r = {hn::IfThenElse(runs, nr.ofZ1, r.ofZ1),
                         hn::IfThenElse(runs, nr.ofZ1Before, r.ofZ1Before),
                         hn::IfThenElse(runs, nr.ofZ2, r.ofZ2),
                         hn::IfThenElse(runs, nr.ofZ2Before, r.ofZ2Before),
                         hn::IfThenElse(runs, nr.det, r.det),
                         hn::IfThenElse(runs, nr.lastB2, r.lastB2)};
                    q = {hn::IfThenElse(runs, nq.c1, q.c1), hn::IfThenElse(runs, nq.c2, q.c2)};
                    lastDirect = hn::IfThenElse(runs, direct, lastDirect);
                }
            };
            forEachVoiceTwoATurn(count, [&](int i) HWY_ATTR { through(*s.soundingVoice[i]); });
            const ChainTerms t = chainTermsOf(r);
            store(t, k);
            hn::StoreU(q.c1, dd, m.c1 + k);
            hn::StoreU(inputsZ2Of(q, r.lastB2, lastDirect), dd, m.c2 + k);
            anyGrows = anyGrows || !chainStable(t);
        }
    }
    if (!anyGrows) {
        return false;
    }
    anyGrows = false;
    for (int k = 0; k < frames; ++k) {
        m.stateScale[k] = 1.0;
        const int at = kAllSteady ? 0 : k;
        const ChainMap map{m.m11[at], m.m12[at], m.m21[at], m.m22[at], m.det[at]};
        if (!chainGrows(map)) {
            continue;
        }
        double largestPole = 0.0;
        int steps = 0;
        for (int i = 0; i < count; ++i) {
            const VoiceChunk& c = *s.soundingVoice[i];
            if (kEveryStepRuns || c.filterLevel[k] > 0.0f) {
                largestPole = std::max(largestPole, poleRadius(c.filter.b1[k], c.filter.b2[k]));
                ++steps;
            }
        }
        m.stateScale[k] = chainStepScale(map, largestPole, steps);
        anyGrows = anyGrows || m.stateScale[k] != 1.0;
    }
    return anyGrows;
}

// One frame of the shared state stepped voice by voice, as the plain loop steps it: the state
// scaled by the frame's factor before each step and held within the voice's reach after it.
template <bool kEveryStepRuns>
void stepFrame(RenderScratch& s, int count, int k, double& z1, double& z2) {
    const double scale = s.chain.stateScale[k];
    for (int i = 0; i < count; ++i) {
        VoiceChunk& c = *s.soundingVoice[i];
        if (kEveryStepRuns || c.filterLevel[k] > 0.0f) {
            const FilterSteps& f = c.filter;
            z1 *= scale;
            z2 *= scale;
            c.signal[k] = static_cast<float>(f.direct[k] + z1);
            const double nextZ1 = (feedZ1Of(f.direct[k], f.b1[k]) + z2) - f.b1[k] * z1;
            z2 = feedZ2Of(f.direct[k], f.b2[k]) - f.b2[k] * z1;
            z1 = nextZ1;
            limitState(z1, z2, f.reach[k]);
        }
    }
}

// The state at the start of each frame, from `next` on: one composed step per frame, the serial
// part of the chain; frames marked `stepped` go voice by voice instead. `z1`, `z2` are the state
// at the start of frame `next`.
template <bool kEveryStepRuns, bool kAllSteady>
struct FrameStarts {
    using D1 = hn::CappedTag<double, 1>;
    hn::Vec<D1> z1, z2;
    int next;

    FrameStarts(double startZ1, double startZ2, int from)
        : z1(hn::Set(D1(), startZ1)), z2(hn::Set(D1(), startZ2)), next(from) {}

    // Runs the frames up to `to`.
    HWY_INLINE void runTo(RenderScratch& s, int count, const bool* stepped, int to) {
        const D1 d1;
        ChainMaps& m = s.chain;
        auto v1 = z1;
        auto v2 = z2;
        for (int k = next; k < to; ++k) {
            hn::StoreU(v1, d1, m.z1 + k);
            hn::StoreU(v2, d1, m.z2 + k);
            if (stepped[k]) {
                double a = hn::GetLane(v1), b = hn::GetLane(v2);
                stepFrame<kEveryStepRuns>(s, count, k, a, b);
                v1 = hn::Set(d1, a);
                v2 = hn::Set(d1, b);
                continue;
            }
            const int at = kAllSteady ? 0 : k;
            const auto n1 =
                hn::MulAdd(hn::Set(d1, m.m11[at]), v1,
                           hn::MulAdd(hn::Set(d1, m.m12[at]), v2, hn::Set(d1, m.c1[k])));
            v2 = hn::MulAdd(hn::Set(d1, m.m21[at]), v1,
                            hn::MulAdd(hn::Set(d1, m.m22[at]), v2, hn::Set(d1, m.c2[k])));
            v1 = n1;
        }
        z1 = v1;
        z2 = v2;
        next = std::max(next, to);
    }
};

// The frames of the vector at `k` in which a step leaves the state beyond its voice's reach
// (or not a number), each step held against its own voice's reach.
template <bool kEveryStepRuns>
auto stepsBeyondReach(RenderScratch& s, int count, int k) {
    const DD dd;
    const auto zero = hn::Zero(dd);
    auto z1 = hn::LoadU(dd, s.chain.z1 + k);
    auto z2 = hn::LoadU(dd, s.chain.z2 + k);
    auto beyond = hn::Lt(zero, zero);
    for (int i = 0; i < count; ++i) {
        const VoiceChunk& c = *s.soundingVoice[i];
        const FilterSteps& f = c.filter;
        const auto b1 = hn::LoadU(dd, f.b1 + k);
        const auto b2 = hn::LoadU(dd, f.b2 + k);
        const auto direct = hn::LoadU(dd, f.direct + k);
        const auto n1 = hn::NegMulAdd(b1, z1, hn::Add(feedZ1Of(direct, b1), z2));
        const auto n2 = hn::NegMulAdd(b2, z1, feedZ2Of(direct, b2));
        const auto within = hn::Le(hn::Max(hn::Abs(n1), hn::Abs(n2)), hn::LoadU(dd, f.reach + k));
        if (kEveryStepRuns) {
            z1 = n1;
            z2 = n2;
            beyond = hn::Or(beyond, hn::Not(within));
        } else {
            const auto runs =
                hn::Gt(hn::PromoteTo(DD(), hn::LoadU(DHalfF(), c.filterLevel + k)), zero);
            z1 = hn::IfThenElse(runs, n1, z1);
            z2 = hn::IfThenElse(runs, n2, z2);
            beyond = hn::Or(beyond, hn::AndNot(within, runs));
        }
    }
    return beyond;
}

// One vector of frames of the shared state, stepped voice by voice: the last two z1 (w) of the
// recurrence above, the last step's b2, and the largest |w| so far.
struct FrameStates {
    hn::Vec<DD> w, wBefore, lastB2, peak;
};

// The steps of the plain loop for the frames of `kWays` (1 or 2) vectors from `k` on, taken side
// by side so that their chains, each waiting on its own previous step, overlap: each voice's
// output y = a1 x + z1, and z1 after its step by the recurrence, from the h the chain's maps
// stored. True when every state stays within `bound` in every vector: every z1 is, and every z2
// is too, since z2' = f2 - b2 z1 with |b2| < 1 and |f2| at most `feedBound`.
template <bool kEveryStepRuns, bool kAllSteady, int kWays>
HWY_INLINE bool stepVoiceOutputs(RenderScratch& s, int count, int k, hn::Vec<DD> bound) {
    const DD dd;
    const DHalfF dh;
    const int n = static_cast<int>(hn::Lanes(dd));
    const auto zero = hn::Zero(dd);
    ChainMaps& m = s.chain;
    const auto start = [&](int at) {
        const auto z1 = hn::LoadU(dd, m.z1 + at);
        return FrameStates{z1, hn::LoadU(dd, m.z2 + at), hn::Set(dd, -1.0), hn::Abs(z1)};
    };
    // `b1` and `b2` are the voice's, read once for both vectors: the stores of the outputs
    // would otherwise have them read again.
    const auto step = [&](VoiceChunk& c, const double* b1, const double* b2, FrameStates& z,
                          int at) HWY_ATTR {
        const FilterSteps& f = c.filter;
        const auto y = hn::DemoteTo(dh, hn::Add(hn::LoadU(dd, f.direct + at), z.w));
        const auto vb2 = termOf<kAllSteady>(b2, at);
        const auto w =
            hn::NegMulAdd(termOf<kAllSteady>(b1, at), z.w,
                          hn::NegMulAdd(z.lastB2, z.wBefore, hn::LoadU(dd, f.chainFeed + at)));
        if (kEveryStepRuns) {
            hn::StoreU(y, dh, c.signal + at);
            z = {w, z.w, vb2, hn::Max(z.peak, hn::Abs(w))};
        } else {
            const auto level = hn::LoadU(dh, c.filterLevel + at);
            const auto runsF = hn::Gt(level, hn::Zero(dh));
            const auto runs = hn::Gt(hn::PromoteTo(dd, level), zero);
            hn::StoreU(hn::IfThenElse(runsF, y, hn::LoadU(dh, c.signal + at)), dh, c.signal + at);
            z = {hn::IfThenElse(runs, w, z.w), hn::IfThenElse(runs, z.w, z.wBefore),
                 hn::IfThenElse(runs, vb2, z.lastB2),
                 hn::IfThenElse(runs, hn::Max(z.peak, hn::Abs(w)), z.peak)};
        }
    };
    // A state that is no longer a number stays so in the last z1, where the peak may have
    // passed it over.
    const auto zBound = hn::Sub(bound, hn::Set(dd, m.feedBound));
    const auto within = [&](const FrameStates& z) {
        return hn::AllTrue(dd, hn::And(hn::Le(z.peak, zBound), hn::Le(hn::Abs(z.w), zBound)));
    };
    FrameStates a = start(k);
    if (kWays == 1) {
        forEachVoiceTwoATurn(count, [&](int i) HWY_ATTR {
            VoiceChunk& c = *s.soundingVoice[i];
            step(c, c.filter.b1, c.filter.b2, a, k);
        });
        return within(a);
    }
    FrameStates b = start(k + n);
    forEachVoiceTwoATurn(count, [&](int i) HWY_ATTR {
        VoiceChunk& c = *s.soundingVoice[i];
        const double* b1 = c.filter.b1;
        const double* b2 = c.filter.b2;
        step(c, b1, b2, a, k);
        step(c, b1, b2, b, k + n);
    });
    return within(a) && within(b);
}

// The first frame of the vector at `k`, from `from` on and not yet stepped, in which a step
// leaves the state beyond its voice's reach (or not a number), or `frames`.
template <bool kEveryStepRuns>
int firstBeyondReach(RenderScratch& s, int count, const bool* stepped, int from, int frames,
                     int k) {
    const DD dd;
    const int n = static_cast<int>(hn::Lanes(dd));
    const auto beyond = stepsBeyondReach<kEveryStepRuns>(s, count, k);
    double flags[kChunkFrames];  // more than any vector's lanes
    hn::StoreU(hn::VecFromMask(dd, beyond), dd, flags);
    for (int j = 0; j < n && k + j < frames; ++j) {
        if (k + j >= from && !stepped[k + j] && flags[j] != 0.0) {
            return k + j;
        }
    }
    return frames;
}

// Every voice's filter output of the frames from `from` on, from the states at the frames'
// starts: the steps of the plain loop, taken for several frames at once. The frames' starts are
// run one group ahead of the outputs, so that their serial chain overlaps the outputs' work.
// Returns the first frame not yet stepped in which a step leaves the state beyond its voice's
// reach (or not a number), or `frames`; then the starts past that frame's group are not run.
template <bool kEveryStepRuns, bool kAllSteady>
int runVoiceOutputs(RenderScratch& s, int count, const bool* stepped, int from, int frames,
                    FrameStarts<kEveryStepRuns, kAllSteady>& starts) {
    const DD dd;
    const int n = static_cast<int>(hn::Lanes(dd));
    // Within the smallest reach of any voice, every step is within its own voice's reach; only
    // a frame beyond it needs each step held against its own.
    double smallestReach = HUGE_VAL;
    for (int i = 0; i < count; ++i) {
        smallestReach = std::min(smallestReach, s.soundingVoice[i]->filter.smallestReach);
    }
    // A little inside it, for the rounding of the recurrence against the steps' own.
    const auto bound = hn::Set(dd, smallestReach * (1.0 - 0x1p-40));
    int first = frames;
    auto findFirst = [&](int k, int vectors) {
        for (int w = 0; w < vectors && first == frames; ++w) {
            first = firstBeyondReach<kEveryStepRuns>(s, count, stepped, from, frames, k + w * n);
        }
    };
    int k = from / n * n;
    starts.runTo(s, count, stepped, std::min(frames, k + 2 * n));
    for (; k + 2 * n <= frames + n - 1; k += 2 * n) {
        starts.runTo(s, count, stepped, std::min(frames, k + 4 * n));
        if (!stepVoiceOutputs<kEveryStepRuns, kAllSteady, 2>(s, count, k, bound)) {
            findFirst(k, 2);
            if (first != frames) {
                return first;
            }
        }
    }
    for (; k < frames; k += n) {
        starts.runTo(s, count, stepped, std::min(frames, k + 2 * n));
        if (!stepVoiceOutputs<kEveryStepRuns, kAllSteady, 1>(s, count, k, bound)) {
            findFirst(k, 1);
            if (first != frames) {
                return first;
            }
        }
    }
    starts.runTo(s, count, stepped, frames);
    return first;
}

// The frames' starts and outputs from the state z1, z2 at the chunk's start, which become the
// state at its end. A frame in which a step would leave the state beyond its voice's reach is
// marked `stepped`, and the frames after it start again from it.
template <bool kEveryStepRuns, bool kAllSteady>
void runFrames(RenderScratch& s, int count, bool* stepped, int frames, double& z1, double& z2) {
    int from = 0;
    for (;;) {
        FrameStarts<kEveryStepRuns, kAllSteady> starts(z1, z2, from);
        const int beyond =
            runVoiceOutputs<kEveryStepRuns, kAllSteady>(s, count, stepped, from, frames, starts);
        if (beyond == frames) {
            z1 = hn::GetLane(starts.z1);
            z2 = hn::GetLane(starts.z2);
            return;
        }
        // Rarely: that frame goes voice by voice.
        stepped[beyond] = true;
        from = beyond;
        z1 = s.chain.z1[beyond];
        z2 = s.chain.z2[beyond];
    }
}

// The shared filter state over the chunk: frame by frame, and within each frame by the voices
// whose filter runs, in slot order. Each frame takes its composed step; a frame whose chain
// grows, or in which a step would leave the state beyond its voice's reach, is stepped voice by
// voice as the plain loop steps it (scaled and held within the reach). Which frames those are
// depends only on the frame and the state at its start, so the samples do not depend on where
// the host's blocks begin.
template <bool kEveryStepRuns>
void runSharedFilter(LowpassState& filter, RenderScratch& s, int count, int frames, int lanes) {
    bool stepped[kChunkFrames];
    bool allSteady = kEveryStepRuns;
    for (int i = 0; i < count; ++i) {
        allSteady = allSteady && s.soundingVoice[i]->filter.steady;
    }
    const bool grows = allSteady
                           ? fillChainMaps<kEveryStepRuns, kEveryStepRuns>(s, count, frames, lanes)
                           : fillChainMaps<kEveryStepRuns, false>(s, count, frames, lanes);
    if (grows) {
        for (int k = 0; k < frames; ++k) {
            stepped[k] = s.chain.stateScale[k] != 1.0;
        }
    } else {
        std::fill(stepped, stepped + frames, false);
        const DD dd;
        for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(dd))) {
            hn::StoreU(hn::Set(dd, 1.0), dd, s.chain.stateScale + k);
        }
    }
    // The lanes past the chunk's end start from rest.
    for (int k = frames; k < lanes; ++k) {
        s.chain.z1[k] = 0.0;
        s.chain.z2[k] = 0.0;
    }
    double z1 = filter.z1;
    double z2 = filter.z2;
    if (allSteady) {
        runFrames<kEveryStepRuns, kEveryStepRuns>(s, count, stepped, frames, z1, z2);
    } else {
        runFrames<kEveryStepRuns, false>(s, count, stepped, frames, z1, z2);
    }
    // The outputs of the frames stepped voice by voice.
    for (int k = 0; k < frames; ++k) {
        if (stepped[k]) {
            double a = s.chain.z1[k], b = s.chain.z2[k];
            stepFrame<kEveryStepRuns>(s, count, k, a, b);
        }
    }
    filter.z1 = z1;
    filter.z2 = z2;
    restartIfNotFinite(filter);
}

}  // namespace
// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace orvanta
HWY_AFTER_NAMESPACE();

#endif  // ORVANTA_ENGINE_VECTOR_FILTER_STAGES_INL_H_
