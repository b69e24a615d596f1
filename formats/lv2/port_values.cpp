// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formats/lv2/port_values.h"

#include <cmath>
#include <limits>

namespace orvanta::lv2 {

// Picks the real value by the row's kind, with NaN answered first because fmax and fmin would drop
// it and return a bound instead.
float realFromPortValue(const ParamDesc& row, float portValue) {
    if (std::isnan(portValue)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    switch (row.kind) {
        case ParamKind::Switch:
            return portValue > 0.0f ? 1.0f : 0.0f;
        case ParamKind::Integer:
            // Held to the range, then rounded with halves going up: 2.5 gives 3.
            return std::floor(std::fmin(std::fmax(portValue, row.minValue), row.maxValue) + 0.5f);
        default:
            return std::fmin(std::fmax(portValue, row.minValue), row.maxValue);
    }
}

}  // namespace orvanta::lv2
