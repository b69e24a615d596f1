// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/lv2/port_symbol.h"

namespace orvanta::lv2 {

// Builds the symbol byte by byte, so a two-byte UTF-8 letter gives "__", then checks its first
// character: "2 Osc" gives "p_2_Osc". name must not be null.
std::string portSymbol(const char* name) {
    std::string symbol;
    for (const char* c = name; *c != '\0'; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                           (*c >= '0' && *c <= '9') || *c == '_';
        symbol += plain ? *c : '_';
    }
    if (symbol.empty() || (symbol[0] >= '0' && symbol[0] <= '9')) {
        symbol = "p_" + symbol;
    }
    return symbol;
}

}  // namespace orvanta::lv2
