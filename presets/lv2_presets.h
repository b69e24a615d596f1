// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The factory sounds as LV2 presets (pset:Preset resources) for an instrument's bundle: one Turtle
// file per patch with the control ports' values, and the manifest entries that name them.
#pragma once

#include <array>
#include <string>

#include "presets/preset_bank.h"

namespace orvanta {

struct Lv2PresetTarget {
    std::string pluginUri;
    std::array<std::string, kNumParams> portSymbols;  // by parameter index
};

// The port symbol of a parameter name, as the bundles name their control ports
// (lv2::portSymbol: "VCF-LFO" gives "VCF_LFO").
std::string lv2PortSymbol(const std::string& paramName);

// "presets/round-bass.ttl", relative to the bundle.
std::string lv2PresetFileName(const FactoryPreset& preset);
std::string lv2PresetUri(const Lv2PresetTarget& target, const FactoryPreset& preset);

// `portValues` are what the control ports carry for the patch, by parameter index.
std::string lv2PresetTurtle(const Lv2PresetTarget& target, const FactoryPreset& preset,
                            const std::array<float, kNumParams>& portValues);
// The lines to add to the bundle's manifest.ttl for every patch of the bank.
std::string lv2PresetManifest(const Lv2PresetTarget& target, const PresetBank& bank);

}  // namespace orvanta
