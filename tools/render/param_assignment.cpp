// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/param_assignment.h"

#include <charconv>
#include <cmath>

namespace orvanta {
namespace {

// Turns a NAME=VALUE or INDEX=VALUE argument into a parameter index and a float, in two steps.
// parseParamAssignment() needs only the text and checks the value; resolveParam() then matches the
// key against a list of names, so it can run later, once they are known. The whole text travels in
// the assignment so that both steps can quote it in their errors.
bool allDigits(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool parseParamAssignment(const std::string& text, ParamAssignment& assignment,
                          std::string& error) {
    // The last '=' splits the text, so a name may contain one: a=b=0.5 gives the key a=b and the
    // value 0.5.
    const auto equals = text.rfind('=');
    if (equals == std::string::npos) {
        error = "--param '" + text + "': expected NAME=VALUE or INDEX=VALUE";
        return false;
    }
    assignment.key = text.substr(0, equals);
    assignment.text = text;
    if (assignment.key.empty()) {
        error = "--param '" + text + "': no parameter name or index before '='";
        return false;
    }
    const std::string valueText = text.substr(equals + 1);
    double value = 0.0;
    const char* begin = valueText.data();
    const char* end = begin + valueText.size();
    const auto [stop, failure] = std::from_chars(begin, end, value);
    // The whole value must be consumed, so 0.5x fails. from_chars accepts inf and nan, hence the
    // finite test, and the 1e30 limit keeps the conversion to float in range.
    if (valueText.empty() || failure != std::errc() || stop != end || !std::isfinite(value) ||
        std::fabs(value) > 1e30) {
        error = "--param '" + text + "': value '" + valueText + "' is not a number";
        return false;
    }
    assignment.value = static_cast<float>(value);
    return true;
}

std::optional<int> resolveParam(const ParamAssignment& assignment,
                                const std::vector<std::string>& names, std::string& error) {
    const int count = static_cast<int>(names.size());
    // Digits are taken as an index even if a parameter has that name.
    if (allDigits(assignment.key)) {
        int index = -1;
        const char* begin = assignment.key.data();
        const char* end = begin + assignment.key.size();
        const auto [stop, failure] = std::from_chars(begin, end, index);
        // A number too large for int sets failure and gets the same message as one past the end.
        if (failure != std::errc() || stop != end || index >= count) {
            error = "--param '" + assignment.text + "': index " + assignment.key +
                    " is out of range (" +
                    (count == 0 ? std::string("the plug-in has no parameters")
                                : "valid: 0 to " + std::to_string(count - 1)) +
                    ")";
            return std::nullopt;
        }
        return index;
    }
    // Names must match exactly, including case; among duplicates the first wins.
    for (int i = 0; i < count; ++i) {
        if (names[i] == assignment.key) {
            return i;
        }
    }
    std::string valid;
    for (const std::string& name : names) {
        valid += (valid.empty() ? "" : ", ") + name;
    }
    error = "--param '" + assignment.text + "': unknown parameter name '" + assignment.key +
            "' (valid: " + (valid.empty() ? "none" : valid) + ")";
    return std::nullopt;
}

}  // namespace orvanta
