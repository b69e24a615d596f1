// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/factory_preset_option.h"

#include <cstdio>
#include <iterator>

#include "host/lv2/lv2_instance.h"
#include "host/vst_host.h"
#include "orvanta_instruments.h"
#include "presets/factory_presets.h"

namespace orvanta {

namespace {

// Ours: a declared instrument's vendor for the VST build, or its URI for the LV2 build.
bool isOurs(host::Instrument& plugin) {
    // Each pointer is tested for null before use, so a plug-in that offers neither form matches no
    // entry and is not ours.
    for (const InstrumentInfo& ours : kDeclaredInstruments) {
        if (host::PluginInstance* vst = plugin.vst();
            vst != nullptr && vst->vendorString() == ours.vendor) {
            return true;
        }
        if (host::Lv2Instance* lv2 = plugin.lv2(); lv2 != nullptr && lv2->uri() == ours.lv2Uri) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool factoryBankOf(host::Instrument& plugin, PresetBank& bank, std::string& error) {
    const std::string effect = plugin.name();
    const std::string_view text = factoryPresetText(effect);
    // The count test lets the loops here and in applyFactoryPreset() run to kNumParams with
    // indices the plug-in really has. An effect name without preset text ends here too.
    if (!isOurs(plugin) || text.empty() || plugin.numParameters() != kNumParams) {
        error = "factory sounds exist only for " + ourInstrumentNames("and") + ", not for '" +
                effect + "'";
        return false;
    }
    std::array<std::string, kNumParams> names;
    for (int i = 0; i < kNumParams; ++i) {
        // The parser gets the names in index order, so position i in the array is the plug-in's
        // parameter i.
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
    // The whole patch is written, so no earlier value of these parameters shows through.
    for (int i = 0; i < kNumParams; ++i) {
        plugin.setParameter(i, preset->values[i]);
    }
    return true;
}

std::string ourInstrumentNames(const char* conjunction) {
    std::string names;
    const std::size_t count = std::size(kDeclaredInstruments);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            // Only the last name takes the conjunction: with "or", three names give "A, B or C",
            // two give "A or B" and one stands alone.
            names += i + 1 == count ? std::string(" ") + conjunction + " " : std::string(", ");
        }
        names += kDeclaredInstruments[i].name;
    }
    return names;
}

std::string presetListText(const PresetBank& bank) {
    std::string text = "Program  Name\n";
    for (std::size_t i = 0; i < bank.presets.size(); ++i) {
        char number[32];
        // Seven columns and two spaces match the heading "Program  ", so the names line up.
        // Program numbers start at 1, hence i + 1.
        std::snprintf(number, sizeof number, "%7zu  ", i + 1);
        text += number + bank.presets[i].name + "\n";
    }
    return text;
}

}  // namespace orvanta
