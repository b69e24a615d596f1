// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// One row of a parameter table and the kinds that decide how a row maps and shows its value.
#pragma once

#include <cstdint>

#include "params/param_ids.h"

namespace orvanta {

constexpr int kNumParams = param::kCount;

enum class ParamKind : std::uint8_t {
    Linear = 1,
    Decibel = 2,
    Hertz = 3,
    Milliseconds = 4,
    Percent = 5,
    Integer = 6,
    Logarithmic = 7,
    Switch = 8,
};

struct ParamDesc {
    std::int32_t index;
    float realValue;
    float defaultValue;
    float minValue;
    float maxValue;
    char name[8];
    char label[8];
    ParamKind kind;
    std::uint8_t readOnly;
};

static_assert(sizeof(ParamDesc) == 40);

}  // namespace orvanta
