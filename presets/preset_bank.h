// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Factory sounds: named sets of the fifteen normalized parameter values, read from one text file
// per instrument (the format is described at the top of korvel.ini).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "params/param_desc.h"

namespace orvanta {

// The longest patch name: what a VST program name holds.
constexpr std::size_t kMaxPresetNameLength = 24;

struct FactoryPreset {
    std::string name;
    std::array<float, kNumParams> values{};  // normalized, by parameter index
};

struct PresetBank {
    std::string instrument;
    std::vector<FactoryPreset> presets;
};

// Parses a preset file's text for the instrument whose parameters have `paramNames` (by index).
// On failure returns false with one line in `error`: "<sourceName>:<line>: <what is wrong>".
bool parsePresetBank(std::string_view text, std::string_view sourceName,
                     const std::array<std::string, kNumParams>& paramNames, PresetBank& bank,
                     std::string& error);

// The preset named `name` (letter case ignored), or else numbered `name` as the preset lists
// show it (from 1), or null.
const FactoryPreset* findPreset(const PresetBank& bank, std::string_view name);
// Its position in the bank, or -1.
int presetIndex(const PresetBank& bank, std::string_view name);

// The names of a parameter table's rows, as the parser wants them.
std::array<std::string, kNumParams> paramNamesOf(const ParamDesc (&rows)[kNumParams]);

}  // namespace orvanta
