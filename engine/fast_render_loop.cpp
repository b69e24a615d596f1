// The shipped render loop, vectorised with Highway and compiled once per instruction set; the
// best one the processor has is chosen when the first engine is built.
//
// A chunk of frames is rendered in stages, each over every sounding voice and every frame of the
// chunk: the oscillators' sines, each voice's envelopes frame by frame, the filter's tangents and
// coefficients, the shared filter state, and the mix. The shared state is stepped as the plain
// loop steps it: frame by frame, and within a frame voice by voice in slot order. The envelopes
// and the time base take exactly the plain loop's steps; the samples differ from it only in the
// last bits, where the vector sines and tangent, the harmonics' angle sums and the regrouped
// filter step round differently.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/fast_render_loop.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// foreach_target.h must come first.
#include <hwy/contrib/math/math-inl.h>
#include <hwy/highway.h>

#include <cpuid.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/chain_guard.h"
#include "engine/envelope.h"
#include "engine/math_constants.h"
#include "engine/render_loop.h"
#include "engine/render_scratch.h"
#include "engine/shared_lowpass.h"
#include "engine/voice_chain.h"
#include "params/synth_variant.h"

HWY_BEFORE_NAMESPACE();
namespace orvanta {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

using DF = hn::ScalableTag<float>;
using DD = hn::ScalableTag<double>;
using DHalfF = hn::Rebind<float, DD>;  // as many floats as a double vector has lanes

constexpr bool kSubtractive = kSynthVariant == SynthVariant::Subtractive;

// time[k] = (counter + k) / fs, exactly as the plain loop forms it: after hours the noise
// oscillator turns a change in the last bit of the time into a different sample.
void fillTime(double* time, std::int64_t counter, float sampleRate, int lanes) {
    const DD dd;
    const auto offsets = hn::Iota(dd, 0.0);
    const auto rate = hn::Set(dd, static_cast<double>(sampleRate));
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(dd))) {
        // Whole numbers below 2^53: every sum is exact.
        const auto frame = hn::Add(hn::Set(dd, static_cast<double>(counter + k)), offsets);
        hn::StoreU(hn::Div(frame, rate), dd, time + k);
    }
}

void fillConstant(float* out, float value, int begin, int end) {
    const DF df;
    const int n = static_cast<int>(hn::Lanes(df));
    int k = begin;
    for (; k + n <= end; k += n) {
        hn::StoreU(hn::Set(df, value), df, out + k);
    }
    for (; k < end; ++k) {
        out[k] = value;
    }
}

template <class V>
V fractionOf(V cycles) {
    return hn::Sub(cycles, hn::Trunc(cycles));
}

// phase[k] = the single-precision fraction of frequency x time[k] + offset cycles.
void fillFractions(const double* time, double frequency, double offset, float* phase, int lanes) {
    const DD dd;
    const DHalfF dh;
    const auto f = hn::Set(dd, frequency);
    const auto o = hn::Set(dd, offset);
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(dd))) {
        const auto cycles = hn::Add(hn::Mul(f, hn::LoadU(dd, time + k)), o);
        hn::StoreU(hn::DemoteTo(dh, fractionOf(cycles)), dh, phase + k);
    }
}

// sin(2 pi x) in double precision for a fraction x in (-1, 1): folded exactly onto a quarter
// cycle, so no multiple of pi has to be subtracted in rounded arithmetic.
template <class V>
V preciseSineOfFraction(DD dd, V fraction) {
    const auto r = hn::Sub(fraction, hn::Round(fraction));  // [-1/2, 1/2]
    const auto a = hn::Abs(r);
    const auto quarter = hn::Min(a, hn::Sub(hn::Set(dd, 0.5), a));  // [0, 1/4], same sine
    const auto x = hn::Mul(hn::Set(dd, kTwoPiPrecise), quarter);
    return hn::CopySign(hn::impl::CosSinImpl<double>().Poly(dd, x), r);
}

// The noise oscillator's outer fractions: the note's cycles scaled by the double-precision sine
// of themselves.
[[maybe_unused]] void fillNoiseFractions(const double* time, double frequency, float* phase,
                                         int lanes) {
    const DD dd;
    const DHalfF dh;
    const auto f = hn::Set(dd, frequency);
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(dd))) {
        const auto cycles = hn::Mul(f, hn::LoadU(dd, time + k));
        const auto scale = preciseSineOfFraction(dd, fractionOf(cycles));
        hn::StoreU(hn::DemoteTo(dh, fractionOf(hn::Mul(scale, cycles))), dh, phase + k);
    }
}

template <class V>
V sineOfFraction(DF df, V fraction) {
    return hn::Sin(df, hn::Mul(hn::Set(df, kTwoPi), fraction));
}

// out[k] = sin(2 pi phase[k]), times lfo[k] when `lfo` is given.
[[maybe_unused]] void fillSines(const float* phase, const float* lfo, float* out, int lanes) {
    const DF df;
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(df))) {
        auto s = sineOfFraction(df, hn::LoadU(df, phase + k));
        if (lfo != nullptr) {
            s = hn::Mul(hn::LoadU(df, lfo + k), s);
        }
        hn::StoreU(s, df, out + k);
    }
}

// (Amp1 sin h1 + Amp2 sin h2 + Amp3 sin h3 + Amp4 sin h4) / 4, summed in that order. The upper
// harmonics come from the sine and cosine of the fundamental by the angle-sum rules, which agree
// with sines of their own phases to a few units in the last place.
[[maybe_unused]] void fillHarmonicSum(const float* phase, const float* amp, float* out, int lanes) {
    const DF df;
    const auto twoPi = hn::Set(df, kTwoPi);
    const auto two = hn::Set(df, 2.0f);
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(df))) {
        const auto angle = hn::Mul(twoPi, hn::LoadU(df, phase + k));
        const auto s1 = hn::Sin(df, angle);
        const auto c1 = hn::Cos(df, angle);
        const auto s2 = hn::Mul(two, hn::Mul(s1, c1));
        const auto c2 = hn::Mul(hn::Sub(c1, s1), hn::Add(c1, s1));
        const auto s3 = hn::MulAdd(s2, c1, hn::Mul(c2, s1));
        const auto s4 = hn::Mul(two, hn::Mul(s2, c2));
        auto sum = hn::Add(hn::Zero(df), hn::Mul(hn::Set(df, amp[0]), s1));
        sum = hn::Add(sum, hn::Mul(hn::Set(df, amp[1]), s2));
        sum = hn::Add(sum, hn::Mul(hn::Set(df, amp[2]), s3));
        sum = hn::Add(sum, hn::Mul(hn::Set(df, amp[3]), s4));
        hn::StoreU(hn::Div(sum, hn::Set(df, 4.0f)), df, out + k);
    }
}

// tan(y) for y in [0, pi/4], to within about 2 units in the last place.
template <class V>
V tangentNearZero(DF df, V y) {
    const auto z = hn::Mul(y, y);
    auto p = hn::MulAdd(hn::Set(df, 9.38540185543e-3f), z, hn::Set(df, 3.11992232697e-3f));
    p = hn::MulAdd(p, z, hn::Set(df, 2.44301354525e-2f));
    p = hn::MulAdd(p, z, hn::Set(df, 5.34112807005e-2f));
    p = hn::MulAdd(p, z, hn::Set(df, 1.33387994085e-1f));
    p = hn::MulAdd(p, z, hn::Set(df, 3.33331568548e-1f));
    return hn::MulAdd(hn::Mul(p, z), y, y);
}

// 1 / tan(x) for x in (0, pi/2): 1 / tan(x) up to pi/4, tan(pi/2 - x) above, with pi/2 in two
// parts so that the difference keeps its precision near pi/2.
template <class V>
V cotangent(DF df, V x) {
    const auto quarterPi = hn::Set(df, 0.785398163f);
    const auto halfPiHigh = hn::Set(df, 1.57079637f);
    const auto halfPiLow = hn::Set(df, -4.37113883e-8f);
    const auto upper = hn::Gt(x, quarterPi);
    const auto y = hn::IfThenElse(upper, hn::Add(hn::Sub(halfPiHigh, x), halfPiLow), x);
    const auto t = tangentNearZero(df, y);
    return hn::IfThenElse(upper, t, hn::Div(hn::Set(df, 1.0f), t));
}

// The voice's filter cutoff per frame, then the cotangent of the filter's angle.
void fillCotangents(const FrameInputs& in, float frequency, const float* filterLevel,
                    const float* lfo, float* cotangents, int lanes) {
    const DF df;
    const auto f = hn::Set(df, frequency);
    const auto highest = hn::Set(df, kMaxCutoffRatio * in.sampleRate);
    const auto lowest = hn::Set(df, kMinCutoff);
    const auto rate = hn::Set(df, in.sampleRate);
    const auto pi = hn::Set(df, kPi);
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(df))) {
        const auto level = hn::LoadU(df, filterLevel + k);
        hn::Vec<DF> cutoff;
        if constexpr (kSubtractive) {
            cutoff = in.vcfLfo != 0.0f ? hn::Add(f, hn::Mul(level, hn::LoadU(df, lfo + k)))
                                       : hn::Add(f, hn::Mul(f, level));
        } else {
            cutoff = hn::Add(f, hn::Mul(hn::Div(level, hn::Set(df, 10.0f)), f));
        }
        // As lowpassAngle: a cutoff that is not a number takes the upper limit.
        const auto limited =
            hn::IfThenElse(hn::Lt(cutoff, highest),
                           hn::IfThenElse(hn::Gt(cutoff, lowest), cutoff, lowest), highest);
        const auto angle = hn::Div(hn::Mul(pi, limited), rate);
        hn::StoreU(cotangent(df, angle), df, cotangents + k);
    }
}

// The filter's coefficients from the cotangent c and the damping q, as lowpassCoefficients forms
// them.
template <class V>
struct StepCoefficients {
    V a1, b1, b2;
};

template <class V>
StepCoefficients<V> stepCoefficients(DD dd, V c, V q) {
    const auto one = hn::Set(dd, 1.0);
    const auto two = hn::Set(dd, 2.0);
    const auto qc = hn::Mul(q, c);
    const auto cc = hn::Mul(c, c);
    const auto a1 = hn::Div(one, hn::Add(hn::Add(one, qc), cc));
    return {a1, hn::Mul(hn::Mul(two, hn::Sub(one, cc)), a1),
            hn::Mul(hn::Add(hn::Sub(one, qc), cc), a1)};
}

// The parts of each filter step that do not depend on the shared state. With y = a1 x + z1,
//   z1' = a2 x - b1 y + z2 = a1 x (2 - b1) + z2 - b1 z1
//   z2' = a3 x - b2 y      = a1 x (1 - b2) - b2 z1
// so the serial part of a step waits for one multiply and one add, not four operations.
template <class V>
void storeFilterSteps(DD dd, const StepCoefficients<V>& c, V x, FilterSteps& f, int k) {
    const auto direct = hn::Mul(c.a1, x);
    hn::StoreU(direct, dd, f.direct + k);
    hn::StoreU(hn::Mul(direct, hn::Sub(hn::Set(dd, 2.0), c.b1)), dd, f.feedZ1 + k);
    hn::StoreU(hn::Mul(direct, hn::Sub(hn::Set(dd, 1.0), c.b2)), dd, f.feedZ2 + k);
    hn::StoreU(c.b1, dd, f.b1 + k);
    hn::StoreU(c.b2, dd, f.b2 + k);
}

// What bounds a voice's state after its filter steps (filterStateReach): the tangent of the
// note's own angle, the damping, the input's bound, and whether the input is broadband.
struct ReachInputs {
    double noteTangent;
    double q;
    double inputBound;
    bool broadband;
};

ReachInputs reachInputs(const FrameInputs& in, float frequency) {
    return {std::tan(lowpassAngle(frequency, in.sampleRate)), lowpassDamping(in.filterQuality),
            filterInputBound(in), filterInputIsBroadband(in)};
}

// voiceReach of noteGain, for a vector of cotangents.
template <class V>
V stateReach(DD dd, V c, const ReachInputs& r) {
    if (r.broadband) {
        return hn::Set(dd, voiceReach(lowpassPeakGain(r.q), r.inputBound));
    }
    const auto one = hn::Set(dd, 1.0);
    const auto w = hn::Mul(hn::Set(dd, r.noteTangent), c);
    const auto w2 = hn::Mul(w, w);
    const auto off = hn::Sub(one, w2);
    const auto below = hn::Add(hn::Mul(off, off), hn::Mul(hn::Set(dd, r.q * r.q), w2));
    const auto gain = hn::Div(one, hn::Sqrt(below));
    const auto transient = hn::Set(dd, kTransientGain);
    return hn::Mul(hn::Set(dd, r.inputBound), hn::Add(one, hn::Mul(transient, hn::Max(one, gain))));
}

void fillFilterSteps(const float* cotangents, float damping, const ReachInputs& reach,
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
void fillSteadyFilterSteps(const FrameInputs& in, float frequency, float filterLevel,
                           const ReachInputs& reach, const float* signal, FilterSteps& f,
                           int lanes) {
    float cutoff;
    if constexpr (kSubtractive) {
        cutoff = frequency + frequency * filterLevel;
    } else {
        cutoff = frequency + (filterLevel / 10.0f) * frequency;
    }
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

// Adds `step` to `level` once per frame of [begin, end), recording the level after each frame.
float rampLevel(float level, float step, float* levels, int begin, int end) {
    for (int k = begin; k < end; ++k) {
        level += step;
        levels[k] = level;
    }
    return level;
}

// Frames of [0, frames) before a count of `left` runs out; counts are whole numbers.
int framesOfCount(float left, int frames) {
    return left <= 0.0f ? 0 : left >= static_cast<float>(frames) ? frames : static_cast<int>(left);
}

// Steps one envelope of a voice over the chunk's frames and records its level after each step:
// the frames of stepEnvelope, taken a stage at a time. The levels past the last frame repeat the
// last one, so the vector stages read sane values there.
struct EnvelopeRun {
    bool steady;  // the level never moved
    bool ended;   // a release reached 0
};

EnvelopeRun stepEnvelopeOverChunk(float status, float& level, float& attackLeft, float attackStep,
                                  float& decayLeft, float decayStep, float releaseRate,
                                  float* levels, int frames, int lanes) {
    float l = level;
    int k = 0;
    if (status == kVoiceHeld) {
        const int attack = framesOfCount(attackLeft, frames);
        if (attack > 0) {
            l = rampLevel(l, attackStep, levels, 0, attack - 1);
            // The frame that ends the attack also takes the first decay step.
            l += attackStep;
            attackLeft -= static_cast<float>(attack);
            if (attackLeft <= 0.0f && decayLeft > 0.0f) {
                l += decayStep;
                decayLeft -= 1.0f;
            }
            levels[attack - 1] = l;
            k = attack;
        }
        if (attackLeft <= 0.0f) {
            const int decay = framesOfCount(decayLeft, frames - k);
            l = rampLevel(l, decayStep, levels, k, k + decay);
            decayLeft -= static_cast<float>(decay);
            k += decay;
        }
    } else if (status == kVoiceReleased && l > 0.0f) {
        for (; k < frames && l > 0.0f; ++k) {
            l += l * releaseRate;
            if (l < kSilentLevel) {
                l = 0.0f;
            }
            levels[k] = l;
        }
    }
    // Sustain, a finished release, or a slot never played: the level stays.
    fillConstant(levels, l, k, lanes);
    const bool ended = k > 0 && status == kVoiceReleased && l == 0.0f;
    level = l;
    return {k == 0, ended};
}

// The frames' chain maps, composed over the filtered voices in slot order; where a frame's
// chain grows, the factor its state is scaled by before each of its steps. True when some
// frame's chain grows.
bool fillChainGuard(RenderScratch& s, int count, bool everyStepRuns, int frames, int lanes) {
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
bool runSharedFilter(LowpassState& filter, RenderScratch& s, int count, int frames) {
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
void runLimitedFilter(LowpassState& filter, RenderScratch& s, int count, int frames) {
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
void runGuardedFilter(LowpassState& filter, RenderScratch& s, int count, int frames, int lanes) {
    if (fillChainGuard(s, count, kEveryStepRuns, frames, lanes)) {
        runLimitedFilter<kEveryStepRuns, true>(filter, s, count, frames);
    } else {
        runLimitedFilter<kEveryStepRuns, false>(filter, s, count, frames);
    }
}

// The mix: mix[k] = sum over the voices, in slot order, of volume x (level[k] x signal[k]).
void mixSignals(const RenderScratch& s, int count, float volume, float* mix, int lanes) {
    const DF df;
    const auto vol = hn::Set(df, volume);
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(df))) {
        auto sum = hn::Zero(df);
        for (int i = 0; i < count; ++i) {
            const int v = s.sounding[i];
            const VoiceChunk& c = s.voice[v];
            const auto level = hn::LoadU(df, c.amp + k);
            sum = hn::Add(sum, hn::Mul(vol, hn::Mul(level, hn::LoadU(df, c.signal + k))));
        }
        // Levels and volumes far outside their ranges can still overflow the product.
        const auto finite = hn::Le(hn::Abs(sum), hn::Set(df, std::numeric_limits<float>::max()));
        hn::StoreU(hn::IfThenElseZero(finite, sum), df, mix + k);
    }
}

// Renders one chunk of the sounding voices. True when a voice's release ended in it, so that
// the voice may have fallen silent.
bool renderChunk(EngineState& state, const FrameInputs& in, RenderScratch& s, int count,
                 float* left, float* right, int frames) {
    VoicePool& pool = state.voices;
    const int step = static_cast<int>(hn::Lanes(DF()));
    const int lanes = (frames + step - 1) / step * step;

    fillTime(s.time, state.sampleCounter, state.sampleRate, lanes);
    const bool filterOn = in.filterBypass == 0.0f;
    bool cutoffFollowsLfo = false;
    if constexpr (kSubtractive) {
        cutoffFollowsLfo = in.vcfLfo != 0.0f && filterOn;
        if (in.tremolo != 0.0f || cutoffFollowsLfo) {
            fillFractions(s.time, static_cast<double>(in.lfoFrequency), 0.0, s.phase, lanes);
            fillSines(s.phase, nullptr, s.lfo, lanes);
        }
    }

    bool releaseEnded = false;
    for (int i = 0; i < count; ++i) {
        const int v = s.sounding[i];
        VoiceChunk& c = s.voice[v];
        s.soundingVoice[i] = &c;
        const double frequency = pool.frequency[v];
        if constexpr (kSubtractive) {
            if (in.noise == 0.0f) {
                fillFractions(s.time, frequency, pool.phaseOffset[v], s.phase, lanes);
            } else {
                fillNoiseFractions(s.time, frequency, s.phase, lanes);
            }
            fillSines(s.phase, in.tremolo != 0.0f ? s.lfo : nullptr, c.signal, lanes);
        } else {
            fillFractions(s.time, frequency, pool.phaseOffset[v], s.phase, lanes);
            fillHarmonicSum(s.phase, in.harmonicAmp, c.signal, lanes);
        }
        const EnvelopeRun amp =
            stepEnvelopeOverChunk(pool.status[v], pool.ampLevel[v], pool.ampAttackLeft[v],
                                  pool.ampAttackStep[v], pool.ampDecayLeft[v], pool.ampDecayStep[v],
                                  pool.ampReleaseRate[v], c.amp, frames, lanes);
        releaseEnded = releaseEnded || amp.ended;
    }

    if (filterOn) {
        bool everyStepRuns = true;
        for (int i = 0; i < count; ++i) {
            const int v = s.sounding[i];
            VoiceChunk& c = s.voice[v];
            const EnvelopeRun run = stepEnvelopeOverChunk(
                pool.status[v], pool.filterLevel[v], pool.filterAttackLeft[v],
                pool.filterAttackStep[v], pool.filterDecayLeft[v], pool.filterDecayStep[v],
                pool.filterReleaseRate[v], c.filterLevel, frames, lanes);
            releaseEnded = releaseEnded || run.ended;
            // Levels move one way within a stage and never below 0, so the filter runs in every
            // frame when it runs in the first and the last.
            everyStepRuns =
                everyStepRuns && c.filterLevel[0] > 0.0f && c.filterLevel[frames - 1] > 0.0f;
            const ReachInputs reach = reachInputs(in, pool.frequency[v]);
            if (run.steady && !cutoffFollowsLfo) {
                fillSteadyFilterSteps(in, pool.frequency[v], pool.filterLevel[v], reach, c.signal,
                                      c.filter, lanes);
            } else {
                fillCotangents(in, pool.frequency[v], c.filterLevel, s.lfo, s.cotangent, lanes);
                fillFilterSteps(s.cotangent, in.filterQuality, reach, c.signal, c.filter, lanes);
            }
        }
        if (everyStepRuns) {
            runGuardedFilter<true>(state.filter, s, count, frames, lanes);
        } else {
            runGuardedFilter<false>(state.filter, s, count, frames, lanes);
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

#if HWY_ONCE
namespace orvanta {
namespace {

struct CompiledLoop {
    std::int64_t target;
    RenderLoop loop;
};

// The loop of every instruction set compiled in, best first.
constexpr CompiledLoop kCompiledLoops[] = {
#if HWY_TARGETS & HWY_AVX2
    {HWY_AVX2, &N_AVX2::RenderVoices},
#endif
#if HWY_TARGETS & HWY_SSE4
    {HWY_SSE4, &N_SSE4::RenderVoices},
#endif
#if HWY_TARGETS & HWY_EMU128
    {HWY_EMU128, &N_EMU128::RenderVoices},
#endif
#if HWY_TARGETS & HWY_SCALAR
    {HWY_SCALAR, &N_SCALAR::RenderVoices},
#endif
};

}  // namespace

// Not every compiler's __builtin_cpu_supports knows F16C: CPUID leaf 1, ECX bit 29.
static bool processorHasF16c() {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 29)) != 0;
}

// The processor's features are read here rather than by Highway's library, which the plug-in
// files do not link: the instruction sets of Highway's SSE4 and AVX2 targets.
std::int64_t processorRenderTargets() {
    __builtin_cpu_init();
    std::int64_t targets = HWY_SCALAR | HWY_EMU128;
    const bool sse4 = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
                      __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("pclmul") &&
                      __builtin_cpu_supports("aes");
    if (sse4) {
        targets |= HWY_SSE4;
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
            __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && processorHasF16c()) {
            targets |= HWY_AVX2;
        }
    }
    return targets;
}

RenderLoop fastRenderLoop() {
    const std::int64_t runnable = processorRenderTargets();
    for (const CompiledLoop& c : kCompiledLoops) {
        if ((c.target & runnable) != 0) {
            return c.loop;
        }
    }
    return kCompiledLoops[0].loop;
}

std::int64_t compiledRenderTargets() {
    std::int64_t targets = 0;
    for (const CompiledLoop& c : kCompiledLoops) {
        targets |= c.target;
    }
    return targets;
}

RenderLoop fastRenderLoopFor(std::int64_t target) {
    for (const CompiledLoop& c : kCompiledLoops) {
        if (c.target == target) {
            return c.loop;
        }
    }
    return nullptr;
}

}  // namespace orvanta
#endif
