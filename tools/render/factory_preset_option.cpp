// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/factory_preset_option.h"

#include <cstdio>

#include "host/lv2/lv2_instance.h"
#include "host/vst_host.h"
#include "presets/factory_presets.h"

namespace orvanta {

namespace {

// Ours: the vendor of the VST build, or a URI of ours for the LV2 build.
bool isOurs(host::Instrument& plugin) {
    if (host::PluginInstance* vst = plugin.vst()) {
        return vst->vendorString() == "Talmerin";
    }
    if (host::Lv2Instance* lv2 = plugin.lv2()) {
        return lv2->uri().rfind("https://orvanta.example/plugins/", 0) == 0;
    }
    return false;
}

}  // namespace

bool factoryBankOf(host::Instrument& plugin, PresetBank& bank, std::string& error) {
    const std::string effect = plugin.name();
    const std::string_view text = factoryPresetText(effect);
    if (!isOurs(plugin) || text.empty() || plugin.numParameters() != kNumParams) {
        error = "factory sounds exist only for Korvel and Lunder, not for '" + effect + "'";
        return false;
    }
    std::array<std::string, kNumParams> names;
    for (int i = 0; i < kNumParams; ++i) {
        names[i] = plugin.parameterName(i);
    }
    return parsePresetBank(text, factoryPresetSource(effect), names, bank, error);
}

bool applyFactoryPreset(host::Instrument& plugin, const std::string& name, std::string& error) {
    PresetBank bank;
    if (!factoryBankOf(plugin, bank, error)) {
        return false;
    }
    const FactoryPreset* preset = findPreset(bank, name);
    if (preset == nullptr) {
        error = "--preset: " + bank.instrument + " has no factory sound called '" + name +
                "' and none of that number (1 to " + std::to_string(bank.presets.size()) +
                "; --list-presets shows them)";
        return false;
    }
    for (int i = 0; i < kNumParams; ++i) {
        plugin.setParameter(i, preset->values[i]);
    }
    return true;
}

std::string presetListText(const PresetBank& bank) {
    std::string text = "Program  Name\n";
    for (std::size_t i = 0; i < bank.presets.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%7zu  ", i + 1);
        text += number + bank.presets[i].name + "\n";
    }
    return text;
}

}  // namespace orvanta
