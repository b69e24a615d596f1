// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The one rule for an LV2 port symbol made of a parameter's name: the Turtle files, the presets
// and every other writer of a port symbol use it, so they always agree.
#pragma once

#include <string>

namespace orvanta::lv2 {

// Letters, digits and underscores only: any other character becomes '_' ("VCF-LFO" gives
// "VCF_LFO"), and a symbol that would start with a digit, or be empty, starts with "p_".
std::string portSymbol(const char* name);

}  // namespace orvanta::lv2
