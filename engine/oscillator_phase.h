// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Sines of a time base that grows without bound. The cycle count is formed in double precision
// and reduced to its fractional part before the sine, so a tone keeps its full phase resolution
// after hours of running.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/math_constants.h"

namespace orvanta {

// The cycle count less its whole cycles. Truncation leaves a fraction in (-1, 1), which gives
// the same sine as the fraction in [0, 1) and costs no libm call.
inline double cycleFraction(double cycles) {
    return cycles - static_cast<double>(static_cast<std::int64_t>(cycles));
}

// sin(2 pi x) in single precision for a cycle count x of any size.
inline float sineOfCycles(double cycles) {
    return std::sin(kTwoPi * static_cast<float>(cycleFraction(cycles)));
}

// sin(2 pi x) kept in double precision, for a sine that scales a phase of many cycles: rounded
// to single precision, its error would be multiplied by that phase.
inline double preciseSineOfCycles(double cycles) {
    return std::sin(kTwoPiPrecise * cycleFraction(cycles));
}

}  // namespace orvanta
