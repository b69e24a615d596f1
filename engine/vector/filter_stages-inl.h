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

// The voice's filter cutoff per frame, by the variant's rule, then the cotangent of the filter's
// angle.
inline void fillCotangents(const FrameInputs& in, float frequency, const float* filterLevel,
                           const float* lfo, float* cotangents, int lanes) {
    // `lfo` holds the LFO only where the cutoff follows it.
    const bool followsLfo = Variant::cutoffFollowsLfo(in);
    for (int k = 0; k < lanes; ++k) {
        cotangents[k] = Variant::cutoff(frequency, filterLevel[k], followsLfo ? lfo[k] : 0.0f, in);
    }
    const DF df;
    const auto highest = hn::Set(df, kMaxCutoffRatio * in.sampleRate);
    const auto lowest = hn::Set(df, kMinCutoff);
    const auto rate = hn::Set(df, in.sampleRate);
    const auto pi = hn::Set(df, kPi);
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(df))) {
        const auto cutoff = hn::LoadU(df, cotangents + k);
        // As lowpassAngle: a cutoff that is not a number takes the upper limit.
        const auto limited =
            hn::IfThenElse(hn::Lt(cutoff, highest),
                           hn::IfThenElse(hn::Gt(cutoff, lowest), cutoff, lowest), highest);
        const auto angle = hn::Div(hn::Mul(pi, limited), rate);
        hn::StoreU(cotangent(df, angle), df, cotangents + k);
    }
}

// The parts of each filter step that do not depend on the shared state. With y = a1 x + z1,
//   z1' = a2 x - b1 y + z2 = a1 x (2 - b1) + z2 - b1 z1
//   z2' = a3 x - b2 y      = a1 x (1 - b2) - b2 z1
// so the serial part of a step waits for one multiply and one add, not four operations.
template <class V>
inline void storeFilterSteps(DD dd, const StepCoefficients<V>& c, V x, FilterSteps& f, int k) {
    const auto direct = hn::Mul(c.a1, x);
    hn::StoreU(direct, dd, f.direct + k);
    hn::StoreU(hn::Mul(direct, hn::Sub(hn::Set(dd, 2.0), c.b1)), dd, f.feedZ1 + k);
    hn::StoreU(hn::Mul(direct, hn::Sub(hn::Set(dd, 1.0), c.b2)), dd, f.feedZ2 + k);
    hn::StoreU(c.b1, dd, f.b1 + k);
    hn::StoreU(c.b2, dd, f.b2 + k);
}

inline ReachInputs reachInputs(const FrameInputs& in, float frequency) {
    return {std::tan(lowpassAngle(frequency, in.sampleRate)), lowpassDamping(in.filterQuality),
            Variant::filterInputBound(in), Variant::filterInputIsBroadband(in)};
}

inline void fillFilterSteps(const float* cotangents, float damping, const ReachInputs& reach,
                            const float* signal, FilterSteps& f, int lanes) {
    const DD dd;
    const DHalfF dh;
    const auto q = hn::Set(dd, lowpassDamping(damping));
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(dd))) {
        const auto cot = hn::PromoteTo(dd, hn::LoadU(dh, cotangents + k));
        const auto c = stepCoefficients(dd, cot, q);
        storeFilterSteps(dd, c, hn::PromoteTo(dd, hn::LoadU(dh, signal + k)), f, k);
        hn::StoreU(stateReach(dd, cot, reach), dd, f.reach + k);
    }
}

// The same for a cutoff that stays put over the chunk: one set of coefficients for every frame.
inline void fillSteadyFilterSteps(const FrameInputs& in, float frequency, float filterLevel,
                                  const ReachInputs& reach, const float* signal, FilterSteps& f,
                                  int lanes) {
    // The cutoff does not follow the LFO here.
    const float cutoff = Variant::cutoff(frequency, filterLevel, 0.0f, in);
    const DF df;
    const float cot = hn::GetLane(cotangent(df, hn::Set(df, lowpassAngle(cutoff, in.sampleRate))));
    const DD dd;
    const DHalfF dh;
    const auto cotangents = hn::Set(dd, static_cast<double>(cot));
    const auto c = stepCoefficients(dd, cotangents, hn::Set(dd, lowpassDamping(in.filterQuality)));
    const auto reaches = stateReach(dd, cotangents, reach);
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(dd))) {
        storeFilterSteps(dd, c, hn::PromoteTo(dd, hn::LoadU(dh, signal + k)), f, k);
        hn::StoreU(reaches, dd, f.reach + k);
    }
}

// The frames' chain maps, composed over the filtered voices in slot order; where a frame's
// chain grows, the factor its state is scaled by before each of its steps. True when some
// frame's chain grows.
inline bool fillChainGuard(RenderScratch& s, int count, bool everyStepRuns, int frames, int lanes) {
    const DD dd;
    const DHalfF dh;
    ChainMaps& m = s.chain;
    const auto zero = hn::Zero(dd);
    const auto one = hn::Set(dd, 1.0);
    bool anyGrows = false;
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(dd))) {
        auto m11 = one, m12 = zero, m21 = zero, m22 = one, det = one;
        for (int i = 0; i < count; ++i) {
            const VoiceChunk& c = *s.soundingVoice[i];
            const auto b1 = hn::LoadU(dd, c.filter.b1 + k);
            const auto b2 = hn::LoadU(dd, c.filter.b2 + k);
            const auto r11 = hn::NegMulAdd(b1, m11, m21);
            const auto r12 = hn::NegMulAdd(b1, m12, m22);
            const auto r21 = hn::Neg(hn::Mul(b2, m11));
            const auto r22 = hn::Neg(hn::Mul(b2, m12));
            const auto rdet = hn::Mul(det, b2);
            if (everyStepRuns) {
                m11 = r11, m12 = r12, m21 = r21, m22 = r22, det = rdet;
            } else {
                const auto level = hn::PromoteTo(dd, hn::LoadU(dh, c.filterLevel + k));
                const auto runs = hn::Gt(level, zero);
                m11 = hn::IfThenElse(runs, r11, m11);
                m12 = hn::IfThenElse(runs, r12, m12);
                m21 = hn::IfThenElse(runs, r21, m21);
                m22 = hn::IfThenElse(runs, r22, m22);
                det = hn::IfThenElse(runs, rdet, det);
            }
        }
        hn::StoreU(m11, dd, m.m11 + k);
        hn::StoreU(m12, dd, m.m12 + k);
        hn::StoreU(m21, dd, m.m21 + k);
        hn::StoreU(m22, dd, m.m22 + k);
        hn::StoreU(det, dd, m.det + k);
        // As chainGrows: |trace| <= 1 + det and |det| < 1, or the chain grows.
        const auto stable = hn::And(hn::Le(hn::Abs(hn::Add(m11, m22)), hn::Add(one, det)),
                                    hn::Lt(hn::Abs(det), one));
        anyGrows = anyGrows || !hn::AllTrue(dd, stable);
    }
    if (!anyGrows) {
        return false;
    }
    anyGrows = false;
    for (int k = 0; k < frames; ++k) {
        m.stateScale[k] = 1.0;
        const ChainMap map{m.m11[k], m.m12[k], m.m21[k], m.m22[k], m.det[k]};
        if (!chainGrows(map)) {
            continue;
        }
        double largestPole = 0.0;
        int steps = 0;
        for (int i = 0; i < count; ++i) {
            const VoiceChunk& c = *s.soundingVoice[i];
            if (everyStepRuns || c.filterLevel[k] > 0.0f) {
                largestPole = std::max(largestPole, poleRadius(c.filter.b1[k], c.filter.b2[k]));
                ++steps;
            }
        }
        m.stateScale[k] = chainStepScale(map, largestPole, steps);
        anyGrows = anyGrows || m.stateScale[k] != 1.0;
    }
    return anyGrows;
}

// The shared filter state, stepped frame by frame and within each frame by the voices whose
// filter runs, in slot order. The state is carried as (z1, z2) from step to step, so that the
// samples do not depend on where the host's blocks begin. With kGuarded each step first scales
// the state by its frame's factor; with kLimited each step holds it within the voice's reach.
// True when a step left the state beyond its reach (or not a number), which the unlimited run
// only gathers.
template <bool kEveryStepRuns, bool kGuarded, bool kLimited>
inline bool runSharedFilter(LowpassState& filter, RenderScratch& s, int count, int frames) {
    double z1 = filter.z1;
    double z2 = filter.z2;
    bool beyondReach = false;
    for (int k = 0; k < frames; ++k) {
        for (int i = 0; i < count; ++i) {
            VoiceChunk& c = *s.soundingVoice[i];
            if (kEveryStepRuns || c.filterLevel[k] > 0.0f) {
                const FilterSteps& f = c.filter;
                if (kGuarded) {
                    z1 *= s.chain.stateScale[k];
                    z2 *= s.chain.stateScale[k];
                }
                c.signal[k] = static_cast<float>(f.direct[k] + z1);
                const double nextZ1 = (f.feedZ1[k] + z2) - f.b1[k] * z1;
                z2 = f.feedZ2[k] - f.b2[k] * z1;
                z1 = nextZ1;
                if (kLimited) {
                    limitState(z1, z2, f.reach[k]);
                } else {
                    // Off the serial path: nothing waits for it.
                    beyondReach |= !(std::max(std::fabs(z1), std::fabs(z2)) <= f.reach[k]);
                }
            }
        }
    }
    filter.z1 = z1;
    filter.z2 = z2;
    return beyondReach;
}

template <bool kEveryStepRuns, bool kGuarded>
inline void runLimitedFilter(LowpassState& filter, RenderScratch& s, int count, int frames) {
    const LowpassState start = filter;
    // Rarely a step left the state beyond its voice's reach: the chunk runs again from its
    // start, held within the reach at every step.
    if (runSharedFilter<kEveryStepRuns, kGuarded, false>(filter, s, count, frames)) {
        filter = start;
        runSharedFilter<kEveryStepRuns, kGuarded, true>(filter, s, count, frames);
    }
    restartIfNotFinite(filter);
}

template <bool kEveryStepRuns>
inline void runGuardedFilter(LowpassState& filter, RenderScratch& s, int count, int frames,
                             int lanes) {
    if (fillChainGuard(s, count, kEveryStepRuns, frames, lanes)) {
        runLimitedFilter<kEveryStepRuns, true>(filter, s, count, frames);
    } else {
        runLimitedFilter<kEveryStepRuns, false>(filter, s, count, frames);
    }
}

}  // namespace
// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace orvanta
HWY_AFTER_NAMESPACE();

#endif  // ORVANTA_ENGINE_VECTOR_FILTER_STAGES_INL_H_
