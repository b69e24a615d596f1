// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "presets/preset_bank.h"

#include <ini.h>

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstring>

namespace orvanta {
namespace {

// Reads a preset text into a PresetBank and looks patches up by name or number. parsePresetBank
// checks the raw text, then lets inih call acceptLine through iniHandler for each assignment, with
// one ParseState carrying the current patch and the parameters seen so far. A patch is checked for
// completeness when the next one begins, and the last one after the parser returns. Lookup ignores
// the case of ASCII letters through this comparison, and the parser uses the same lookup to refuse
// repeated names.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

// Names become file names (.fxp) and resource names (LV2): letters, digits, spaces, '-' and '.'
// inside, no space or '.' at either end.
bool validPresetName(std::string_view name) {
    if (name.empty() || name.size() > kMaxPresetNameLength) {
        return false;
    }
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '.';
        if (!plain) {
            return false;
        }
    }
    // front() and back() rely on the empty name having been refused above. The rule for '.' also
    // keeps out "." and "..", which would not do as file names.
    return name.front() != ' ' && name.back() != ' ' && name.front() != '.' && name.back() != '.';
}

constexpr std::size_t kMaxLineLength = 198;  // the reader's buffer, less the line end

// Lives for one parse and borrows the names and the bank. `seen` belongs to `currentSection`
// alone, whose patch is the last one in the bank.
struct ParseState {
    const std::array<std::string, kNumParams>* names = nullptr;
    PresetBank* bank = nullptr;
    std::string currentSection;
    std::bitset<kNumParams> seen;
    std::string firstError;  // of the first line the handler refused
};

// Called after the last value of a patch, and at the end of the file.
std::string missingValues(const ParseState& state) {
    std::string missing;
    for (int i = 0; i < kNumParams; ++i) {
        if (!state.seen[i]) {
            missing += (missing.empty() ? "" : ", ") + (*state.names)[i];
        }
    }
    return missing;
}

// inih goes on after a refused line but returns the number of the first bad one, so only the first
// message is kept to match it. The false result lets callers refuse and return in one statement.
bool refuse(ParseState& state, std::string message) {
    if (state.firstError.empty()) {
        state.firstError = std::move(message);
    }
    return false;
}

// Relies on the order of the file: 'instrument' comes before any patch, and inih passes an empty
// section name until the first header.
bool acceptLine(ParseState& state, const char* section, const char* key, const char* valueText) {
    const std::string_view sectionName = section;
    const std::string_view name = key;
    const std::string_view value = valueText;
    if (sectionName.empty()) {
        if (name != "instrument") {
            // Appended: GCC 12 at -O3 takes the insert of "'" + name for an overlapping copy.
            std::string message(1, '\'');
            message += name;
            message += "' before the first [patch name]; only 'instrument = ...' may stand there";
            return refuse(state, std::move(message));
        }
        if (!state.bank->instrument.empty()) {
            return refuse(state, "'instrument' is given twice");
        }
        state.bank->instrument = value;
        return true;
    }
    if (state.bank->instrument.empty()) {
        return refuse(state, "the file does not start with 'instrument = ...'");
    }
    if (sectionName != state.currentSection) {
        // inih does not announce the end of a section, so a patch with gaps is noticed at the
        // first value of the next one, and the error carries that line.
        if (!state.currentSection.empty() && state.seen.count() != kNumParams) {
            return refuse(state, "patch '" + state.currentSection + "' has no value for " +
                                     missingValues(state));
        }
        if (!validPresetName(sectionName)) {
            return refuse(state, "patch name '" + std::string(sectionName) +
                                     "': use 1 to 24 letters, digits, spaces, '-' or '.'");
        }
        // Letter case is ignored here, so "round bass" after "Round Bass" is refused; lookup
        // returns the first match and would never reach the second.
        if (findPreset(*state.bank, sectionName) != nullptr) {
            return refuse(state, "patch '" + std::string(sectionName) + "' appears twice");
        }
        // Changed only once every check has passed, which keeps `currentSection`, `seen` and the
        // last preset in step.
        state.currentSection = sectionName;
        state.seen.reset();
        state.bank->presets.push_back({std::string(sectionName), {}});
    }
    const auto& names = *state.names;
    // Parameter names must match exactly, case included. The position found is the parameter index
    // and so the slot in `values`.
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        std::string known;
        for (const std::string& n : names) {
            known += (known.empty() ? "" : ", ") + n;
        }
        return refuse(state,
                      "unknown parameter '" + std::string(name) + "' (known: " + known + ")");
    }
    const int index = static_cast<int>(found - names.begin());
    if (state.seen[index]) {
        return refuse(state, "'" + std::string(name) + "' is given twice in patch '" +
                                 state.currentSection + "'");
    }
    float number = 0.0f;
    // from_chars ignores the locale and may stop early, so the end is compared as well: "0.5"
    // passes, "0.5x" and "0,5" do not. It also reads "nan", which would slip through both range
    // comparisons without isfinite.
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || ec != std::errc{} || end != value.data() + value.size() ||
        !std::isfinite(number) || number < 0.0f || number > 1.0f) {
        return refuse(state, "'" + std::string(name) + " = " + std::string(value) +
                                 "': the value must be a number from 0 to 1");
    }
    state.seen[index] = true;
    state.bank->presets.back().values[index] = number;
    return true;
}

// inih expects nonzero for an accepted line and zero for an error.
int iniHandler(void* user, const char* section, const char* name, const char* value) {
    return acceptLine(*static_cast<ParseState*>(user), section, name, value) ? 1 : 0;
}

// The text of line `number` (from 1), for telling a refused value from a malformed line.
std::string_view lineAt(std::string_view text, int number) {
    std::size_t start = 0;
    for (int line = 1; line < number; ++line) {
        const std::size_t next = text.find('\n', start);
        if (next == std::string_view::npos) {
            return {};
        }
        start = next + 1;
    }
    const std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// A line inih hands to the handler: "name = value" (or "name: value") after optional spaces.
bool isAssignmentLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '[' || line[first] == '#' ||
        line[first] == ';') {
        return false;
    }
    // A separator in the first position leaves no name, so "= 0.5" is reported as malformed.
    const std::size_t sep = line.find_first_of("=:", first);
    return sep != std::string_view::npos && sep > first;
}

}  // namespace

bool parsePresetBank(std::string_view text, std::string_view sourceName,
                     const std::array<std::string, kNumParams>& paramNames, PresetBank& bank,
                     std::string& error) {
    const std::string where(sourceName);
    bank = PresetBank{};
    // The parser would stop at a zero byte and silently drop the rest of the file.
    if (text.find('\0') != std::string_view::npos) {
        error = where + ": not a text file (it holds a zero byte)";
        return false;
    }
    // The reader cuts longer lines in pieces, which would shift every later line number.
    int number = 1;
    for (std::size_t start = 0; start <= text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end - start > kMaxLineLength) {
            error = where + ":" + std::to_string(number) + ": line too long (at most " +
                    std::to_string(kMaxLineLength) + " characters)";
            return false;
        }
        start = end + 1;
    }
    ParseState state;
    state.names = &paramNames;
    state.bank = &bank;
    const std::string copy(text);  // the parser wants a terminated string
    const int line = ini_parse_string(copy.c_str(), iniHandler, &state);
    if (line != 0) {
        std::string message =
            "malformed line: expected '[patch name]', 'name = value' or a comment";
        const std::string_view bad = line > 0 ? lineAt(text, line) : std::string_view{};
        // inih hands an indented line over as more of the previous name's value, so the handler's
        // own message would be a puzzling "given twice".
        if (!bad.empty() && (bad.front() == ' ' || bad.front() == '\t') &&
            bad.find_first_not_of(" \t\r") != std::string_view::npos) {
            message = "indented line: it would continue the value above; remove the indentation";
        } else if (line > 0 && !state.firstError.empty() && isAssignmentLine(bad)) {
            message = state.firstError;
        }
        error = where + ":" + std::to_string(line) + ": " + message;
        return false;
    }
    if (bank.instrument.empty()) {
        error = where + ": no 'instrument = ...' line";
        return false;
    }
    if (bank.presets.empty()) {
        error = where + ": no patch in the file";
        return false;
    }
    // No later section triggers the check for the last patch, so it is made here, once at least
    // one patch is known to exist.
    if (state.seen.count() != kNumParams) {
        error = where + ": patch '" + state.currentSection + "' has no value for " +
                missingValues(state);
        return false;
    }
    return true;
}

// The pointer refers into `bank.presets` and is valid only while that vector is neither changed
// nor destroyed.
const FactoryPreset* findPreset(const PresetBank& bank, std::string_view name) {
    const int index = presetIndex(bank, name);
    return index < 0 ? nullptr : &bank.presets[index];
}

// Names are tried before numbers, so a patch whose name is all digits wins over the program
// number.
int presetIndex(const PresetBank& bank, std::string_view name) {
    for (std::size_t i = 0; i < bank.presets.size(); ++i) {
        if (sameText(bank.presets[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    // Not a name: the program number as the preset lists show it, counted from 1.
    std::size_t number = 0;
    // The whole text must be a number within the bank: among five patches "3" gives index 2, while
    // "0", "6" and "3x" give -1.
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (!name.empty() && ec == std::errc{} && end == name.data() + name.size() && number >= 1 &&
        number <= bank.presets.size()) {
        return static_cast<int>(number - 1);
    }
    return -1;
}

std::array<std::string, kNumParams> paramNamesOf(const ParamDesc (&rows)[kNumParams]) {
    std::array<std::string, kNumParams> names;
    for (const ParamDesc& row : rows) {
        // Placed by the row's own index, not its position in the table, so the indices must be
        // distinct and below kNumParams. The length is bounded in case the name fills its field
        // without a terminator.
        names[row.index] = std::string(row.name, strnlen(row.name, sizeof row.name));
    }
    return names;
}

}  // namespace orvanta
