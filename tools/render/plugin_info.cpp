// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/plugin_info.h"

#include "host/plugin_kind.h"

#include <cstdio>
#include <iterator>

namespace orvanta {
namespace {

// Builds the plain-text report on a plug-in: one labelled line per property, then a table with a
// row per parameter. pluginInfoText() reads the AEffect fields directly, asks the plug-in for the
// rest, and appends everything to one string, with line() and padded() keeping the columns
// aligned. Names and other text the plug-in gives about itself pass through printableText() first,
// so their control bytes do not reach the output. The flag and category tables turn numbers into
// words, while the raw number stays visible beside them.
constexpr struct {
    VstInt32 bit;
    const char* name;
} kFlagNames[] = {
    {effFlagsHasEditor, "HasEditor"},         {effFlagsCanReplacing, "CanReplacing"},
    {effFlagsProgramChunks, "ProgramChunks"}, {effFlagsIsSynth, "IsSynth"},
    {effFlagsNoSoundInStop, "NoSoundInStop"}, {effFlagsCanDoubleReplacing, "CanDoubleReplacing"},
};

// Indexed by the category number itself, so the order is fixed: 2 reads "synth (2)", while 12, one
// past the end, reads "unknown (12)".
constexpr const char* kCategoryNames[] = {
    "unknown",     "effect",          "synth",       "analysis", "mastering", "spatializer",
    "room effect", "surround effect", "restoration", "offline",  "shell",     "generator",
};

std::string flagsText(VstInt32 flags) {
    std::string names;
    VstInt32 known = 0;
    for (const auto& flag : kFlagNames) {
        // Collects the bits that have a name; whatever else is set in the flags is then shown as
        // one hex number, so no set bit goes unreported. Flags of 0 give "0x0 (none)".
        known |= flag.bit;
        if (flags & flag.bit) {
            names += (names.empty() ? "" : ", ") + std::string(flag.name);
        }
    }
    char text[64];
    if (flags & ~known) {
        std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(flags & ~known));
        names += (names.empty() ? "" : ", ") + std::string(text);
    }
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(flags));
    return std::string(text) + " (" + (names.empty() ? "none" : names) + ")";
}

std::string categoryText(VstIntPtr category) {
    const bool known = category >= 0 && category < VstIntPtr(std::size(kCategoryNames));
    return (known ? std::string(kCategoryNames[category]) : std::string("unknown")) + " (" +
           std::to_string(category) + ")";
}

// The text and at least one space, filling `width` columns.
std::string padded(const std::string& text, std::size_t width) {
    return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

// Values line up as long as the label is shorter than 16 characters; one of exactly 16 would touch
// its value.
void line(std::string& out, const char* label, const std::string& value) {
    char text[32];
    std::snprintf(text, sizeof text, "%-16s", label);
    out += text + value + "\n";
}

}  // namespace

std::string printableText(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E) {
            c = '?';
        }
    }
    return out;
}

std::string pluginInfoText(host::PluginInstance& plugin) {
    const AEffect& effect = *plugin.effect();
    std::string out;
    line(out, "File",
         plugin.library().path() + " (entry point " + plugin.library().entryName() + ")");
    line(out, "Effect name", printableText(plugin.effectName()));
    line(out, "Vendor", printableText(plugin.vendorString()));
    line(out, "Product", printableText(plugin.productString()));
    line(out, "Vendor version", std::to_string(plugin.vendorVersion()));
    line(out, "Unique ID", host::uniqueIdText(effect.uniqueID));
    line(out, "Version", std::to_string(effect.version));
    line(out, "VST version", std::to_string(plugin.dispatch(effGetVstVersion)));
    line(out, "Category", categoryText(plugin.dispatch(effGetPlugCategory)));
    line(out, "Flags", flagsText(effect.flags));
    line(out, "Inputs", std::to_string(effect.numInputs));
    line(out, "Outputs", std::to_string(effect.numOutputs));
    line(out, "Initial delay", std::to_string(effect.initialDelay) + " frames");
    line(out, "Programs",
         std::to_string(effect.numPrograms) + " (current: \"" +
             printableText(plugin.programName()) + "\")");
    line(out, "Parameters", std::to_string(effect.numParams));
    if (effect.numParams > 0) {
        // The widths 16, 8 and 10 must match those in the row loop below, and the nine characters
        // of the index heading match its "%7d" plus two spaces.
        out += "  index  " + padded("name", 16) + padded("label", 8) + padded("value", 10) +
               "display\n";
    }
    for (int i = 0; i < effect.numParams; ++i) {
        char index[16];
        std::snprintf(index, sizeof index, "%7d  ", i);
        char value[32];
        std::snprintf(value, sizeof value, "%.6f", static_cast<double>(plugin.getParameter(i)));
        out += index + padded(printableText(plugin.parameterName(i)), 16) +
               padded(printableText(plugin.parameterLabel(i)), 8) + padded(value, 10) +
               printableText(plugin.parameterDisplay(i)) + "\n";
    }
    return out;
}

}  // namespace orvanta
