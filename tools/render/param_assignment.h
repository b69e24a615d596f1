// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// "--param NAME=VALUE" and "--param INDEX=VALUE": parsing, and matching against the
// parameters a plug-in reports.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvanta {

struct ParamAssignment {
    std::string key;     // a name as the plug-in reports it, or an index
    float value = 0.0f;  // normalized
    std::string text;    // as given, for messages
};

// Splits at the last '=' and reads the value; false with one line in `error` when there is
// no '=', no key, or the value is not a finite number.
bool parseParamAssignment(const std::string& text, ParamAssignment& assignment, std::string& error);

// The parameter index an assignment names among `names` (the plug-in's parameter names, by
// index). A key of digits only is an index. Fails on an index out of range or an unknown
// name, listing the valid names.
std::optional<int> resolveParam(const ParamAssignment& assignment,
                                const std::vector<std::string>& names, std::string& error);

}  // namespace orvanta
