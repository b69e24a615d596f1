// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "presets/lv2_presets.h"

#include <charconv>

#include "platform/lv2/port_symbol.h"

namespace orvanta {
namespace {

// The shortest text that reads back as the same float, always with a point or an exponent so
// that Turtle reads a number with a fraction.
std::string numberText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::string out(text, result.ptr);
    if (out.find_first_of(".e") == std::string::npos) {
        out += ".0";
    }
    return out;
}

std::string slug(const std::string& name) {
    std::string out;
    for (char c : name) {
        out += c == ' ' ? '-' : (c >= 'A' && c <= 'Z' ? char(c + 32) : c);
    }
    return out;
}

const char* kPrefixes =
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n";

}  // namespace

std::string lv2PortSymbol(const std::string& paramName) {
    return lv2::portSymbol(paramName.c_str());
}

std::string lv2PresetFileName(const FactoryPreset& preset) {
    return "presets/" + slug(preset.name) + ".ttl";
}

std::string lv2PresetUri(const Lv2PresetTarget& target, const FactoryPreset& preset) {
    return target.pluginUri + "#preset-" + slug(preset.name);
}

std::string lv2PresetTurtle(const Lv2PresetTarget& target, const FactoryPreset& preset,
                            const std::array<float, kNumParams>& portValues) {
    std::string out = kPrefixes;
    // Appended: GCC 12 at -O3 takes the insert of "<" + uri for an overlapping copy.
    out += '<';
    out += lv2PresetUri(target, preset);
    out += ">\n";
    out += "    a pset:Preset ;\n";
    out += "    lv2:appliesTo <" + target.pluginUri + "> ;\n";
    out += "    rdfs:label \"" + preset.name + "\"";
    for (int i = 0; i < kNumParams; ++i) {
        out += " ;\n    lv2:port [\n        lv2:symbol \"" + target.portSymbols[i] +
               "\" ;\n        pset:value " + numberText(portValues[i]) + "\n    ]";
    }
    out += " .\n";
    return out;
}

std::string lv2PresetManifest(const Lv2PresetTarget& target, const PresetBank& bank) {
    std::string out = kPrefixes;
    for (const FactoryPreset& preset : bank.presets) {
        out += '<';  // appended, as above
        out += lv2PresetUri(target, preset);
        out += ">\n";
        out += "    a pset:Preset ;\n";
        out += "    lv2:appliesTo <" + target.pluginUri + "> ;\n";
        out += "    rdfs:label \"" + preset.name + "\" ;\n";
        out += "    rdfs:seeAlso <" + lv2PresetFileName(preset) + "> .\n\n";
    }
    return out;
}

}  // namespace orvanta
