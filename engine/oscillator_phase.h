// Sines of a time base that grows without bound. The cycle count is formed in double precision
// and reduced to its fractional part before the single-precision sine, so a tone keeps its full
// phase resolution after hours of running.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/math_constants.h"

namespace orvanta {

// sin(2 pi x) for a cycle count x of any size. Dropping the whole cycles by truncation leaves a
// fraction in (-1, 1), which gives the same sine as the fraction in [0, 1) and costs no libm call.
inline float sineOfCycles(double cycles) {
    const double fraction = cycles - static_cast<double>(static_cast<std::int64_t>(cycles));
    return std::sin(kTwoPi * static_cast<float>(fraction));
}

}  // namespace orvanta
