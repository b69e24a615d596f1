// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The vector maths of the render loop, for each instruction set it is compiled for: sines of
// cycle fractions (single and double precision), the filter's cotangent and coefficients, and
// the reach that bounds a voice's filter state.
#if defined(ORVANTA_ENGINE_VECTOR_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORVANTA_ENGINE_VECTOR_KERNELS_INL_H_
#undef ORVANTA_ENGINE_VECTOR_KERNELS_INL_H_
#else
#define ORVANTA_ENGINE_VECTOR_KERNELS_INL_H_
#endif

#include <hwy/contrib/math/math-inl.h>
#include <hwy/highway.h>

#include "engine/chain_guard.h"
#include "engine/frame_inputs.h"
#include "engine/math_constants.h"
#include "engine/shared_lowpass.h"

HWY_BEFORE_NAMESPACE();
namespace orvanta {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

using DF = hn::ScalableTag<float>;
using DD = hn::ScalableTag<double>;
using DHalfF = hn::Rebind<float, DD>;  // as many floats as a double vector has lanes

inline void fillConstant(float* out, float value, int begin, int end) {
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

// A float vector of frames from the double vectors of its lower and upper half (one double
// vector where a float vector holds no more lanes than it), so that a stage's frames stay in
// registers from the double-precision phase to the single-precision sample.
template <class Half>
HWY_INLINE hn::Vec<DF> framesOfHalves(Half&& half, int k) {
    const DHalfF dh;
#if HWY_TARGET == HWY_SCALAR
    return hn::DemoteTo(dh, half(k));
#else
    const DF df;
    const int n = static_cast<int>(hn::Lanes(DD()));
    return hn::Combine(df, hn::DemoteTo(dh, half(k + n)), hn::DemoteTo(dh, half(k)));
#endif
}

// sin(2 pi x) and cos(2 pi x) in double precision for a cycle count x below 2^52: folded
// exactly onto a quarter cycle, so no multiple of pi has to be subtracted in rounded arithmetic
// (x - round(x) is exact, as the fraction less its nearest whole number is). The cosine is the
// sine of a quarter cycle less |x - round(x)|, which rounds only where x has bits below a
// quarter cycle's last, by less than 3e-17 cycles.
template <class V>
struct PreciseSineCosine {
    V sine, cosine;
};

template <class V>
PreciseSineCosine<V> preciseSineCosineOfCycles(DD dd, V cycles) {
    const auto r = hn::Sub(cycles, hn::Round(cycles));  // [-1/2, 1/2]
    const auto a = hn::Abs(r);
    const auto quarter = hn::Min(a, hn::Sub(hn::Set(dd, 0.5), a));  // [0, 1/4], same sine
    const auto twoPi = hn::Set(dd, kTwoPiPrecise);
    const auto sine =
        hn::CopySign(hn::impl::CosSinImpl<double>().Poly(dd, hn::Mul(twoPi, quarter)), r);
    const auto cosine = hn::impl::CosSinImpl<double>().Poly(
        dd, hn::Mul(twoPi, hn::Sub(hn::Set(dd, 0.25), a)));  // [-1/4, 1/4]
    return {sine, cosine};
}

// The single-precision fractions of frequency x time + offset cycles of the float vector of
// frames from k on.
HWY_INLINE hn::Vec<DF> fractionsAt(const double* time, double frequency, double offset, int k) {
    const DD dd;
    const auto f = hn::Set(dd, frequency);
    const auto o = hn::Set(dd, offset);
    return framesOfHalves(
        [&](int at) { return fractionOf(hn::Add(hn::Mul(f, hn::LoadU(dd, time + at)), o)); }, k);
}

// sin(2 pi x) for a fraction x in (-1, 1): sin(2 pi x) = (-1)^n sin(2 pi (x - n/2)) for the whole
// number n nearest 2x, and the remainder x - n/2 is exact, so only the product with 2 pi rounds.
// The sign comes from n's lowest bit, which 1.5 x 2^23 + n (exact, with a spacing of 1) holds as
// its own lowest bit.
template <class V>
HWY_INLINE V sineOfFraction(DF df, V fraction) {
    const hn::RebindToSigned<DF> di;
    const auto n = hn::Round(hn::Add(fraction, fraction));
    const auto r = hn::NegMulAdd(hn::Set(df, 0.5f), n, fraction);
    const auto sine = hn::impl::CosSinImpl<float>().Poly(df, hn::Mul(hn::Set(df, kTwoPi), r));
    const auto nBits = hn::BitCast(di, hn::Add(n, hn::Set(df, 12582912.0f)));
    return hn::Xor(sine, hn::BitCast(df, hn::ShiftLeft<31>(nBits)));
}

// out[k] = sin(2 pi x) of the fractions x of `fractions` (noise or plain), times lfo[k] when
// `lfo` is given.
template <class Fractions>
void fillSines(Fractions&& fractions, const float* lfo, float* out, int lanes) {
    const DF df;
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(df))) {
        auto s = sineOfFraction(df, fractions(k));
        if (lfo != nullptr) {
            s = hn::Mul(hn::LoadU(df, lfo + k), s);
        }
        hn::StoreU(s, df, out + k);
    }
}

// tan(y) for y in [0, pi/4], to within about 2 units in the last place.
template <class D, class V>
V tangentNearZero(D df, V y) {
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
template <class D, class V>
V cotangent(D df, V x) {
    const auto quarterPi = hn::Set(df, 0.785398163f);
    const auto halfPiHigh = hn::Set(df, 1.57079637f);
    const auto halfPiLow = hn::Set(df, -4.37113883e-8f);
    const auto upper = hn::Gt(x, quarterPi);
    const auto y = hn::IfThenElse(upper, hn::Add(hn::Sub(halfPiHigh, x), halfPiLow), x);
    const auto t = tangentNearZero(df, y);
    return hn::IfThenElse(upper, t, hn::Div(hn::Set(df, 1.0f), t));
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

// What bounds a voice's state after its filter steps (filterStateReach): the tangent of the
// note's own angle, the damping, the input's bound, and whether the input is broadband.
struct ReachInputs {
    double noteTangent;
    double q;
    double inputBound;
    bool broadband;
    double broadbandReach;  // the reach of every frame when the input is broadband
};

// voiceReach of noteGain, for a vector of cotangents.
template <class V>
V stateReach(DD dd, V c, const ReachInputs& r) {
    if (r.broadband) {
        return hn::Set(dd, r.broadbandReach);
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

}  // namespace
// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace orvanta
HWY_AFTER_NAMESPACE();

#endif  // ORVANTA_ENGINE_VECTOR_KERNELS_INL_H_
