// Sines of a time base that grows without bound. The cycle count is formed in double precision
// and reduced to its fractional part before the single-precision sine, so a tone keeps its full
// phase resolution after hours of running.
#pragma once

#include <cmath>

#include "engine/math_constants.h"

namespace orvanta {

// sin(2 pi x) for a cycle count x of any size.
inline float sineOfCycles(double cycles) {
    const double fraction = cycles - std::floor(cycles);
    return std::sin(kTwoPi * static_cast<float>(fraction));
}

}  // namespace orvanta
