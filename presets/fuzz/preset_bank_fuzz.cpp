// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer entry: any text either parses into patches with names and values in range, or gives
// one line naming the file and the line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "presets/preset_bank.h"

namespace {

const std::array<std::string, orvanta::kNumParams> kNames = {
    "noise",   "Tremolo", "LFOfreq", "VCF-LFO", "Attack", "Decay", "Sustain", "Release",
    "fBypass", "fQual",   "fAtt",    "fDec",    "fSus",   "fRel",  "Vol"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    orvanta::PresetBank bank;
    std::string error;
    if (!orvanta::parsePresetBank(text, "fuzz.ini", kNames, bank, error)) {
        if (error.rfind("fuzz.ini:", 0) != 0 || error.find('\n') != std::string::npos) {
            __builtin_trap();
        }
        return 0;
    }
    for (const orvanta::FactoryPreset& preset : bank.presets) {
        if (preset.name.empty() || preset.name.size() > orvanta::kMaxPresetNameLength) {
            __builtin_trap();
        }
        for (const float value : preset.values) {
            if (!(value >= 0.0f && value <= 1.0f)) {
                __builtin_trap();
            }
        }
        if (orvanta::findPreset(bank, preset.name) == nullptr) {
            __builtin_trap();
        }
    }
    return 0;
}
