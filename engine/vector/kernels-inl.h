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

// phase[k] = the single-precision fraction of frequency x time[k] + offset cycles.
inline void fillFractions(const double* time, double frequency, double offset, float* phase,
                          int lanes) {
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
inline void fillNoiseFractions(const double* time, double frequency, float* phase, int lanes) {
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
inline void fillSines(const float* phase, const float* lfo, float* out, int lanes) {
    const DF df;
    for (int k = 0; k < lanes; k += static_cast<int>(hn::Lanes(df))) {
        auto s = sineOfFraction(df, hn::LoadU(df, phase + k));
        if (lfo != nullptr) {
            s = hn::Mul(hn::LoadU(df, lfo + k), s);
        }
        hn::StoreU(s, df, out + k);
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
};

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

}  // namespace
// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace orvanta
HWY_AFTER_NAMESPACE();

#endif  // ORVANTA_ENGINE_VECTOR_KERNELS_INL_H_
