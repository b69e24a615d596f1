// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/float_text.h"

#include <cstdio>

namespace orvanta::validate {

// With nine digits the longest text, such as -1.17549435e-38, takes 15 characters; snprintf cuts
// anything beyond 31.
std::string floatText(float value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    return text;
}

}  // namespace orvanta::validate
