// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Floats as the validator's reports write them.
#pragma once

#include <string>

namespace orvanta::validate {

// Significant digits: as printf's %g, or enough that the text reads back as the same float.
constexpr int kShortDigits = 6;
constexpr int kExactDigits = 9;

// The value as printf's %.*g writes it with `digits` significant digits.
std::string floatText(float value, int digits);

}  // namespace orvanta::validate
