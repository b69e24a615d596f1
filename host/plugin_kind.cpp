// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "host/plugin_kind.h"

#include <cstdio>

namespace orvanta::host {

// Judges a plug-in from its own effect record, asking it for a category only when the synth flag
// is clear, and formats unique IDs as text.
bool isInstrument(PluginInstance& plugin) {
    return (plugin.effect()->flags & effFlagsIsSynth) != 0 ||
           plugin.dispatch(effGetPlugCategory) == kPlugCategSynth;
}

std::string uniqueIdText(VstInt32 id) {
    char text[48];
    const auto u = static_cast<unsigned>(id);
    char code[5] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u), 0};
    bool printable = true;
    for (int i = 0; i < 4; ++i) {
        // Bytes from 0x80 up fail either way: negative where char is signed, above 0x7E where it
        // is not.
        printable = printable && code[i] >= 0x20 && code[i] <= 0x7E;
    }
    if (printable) {
        std::snprintf(text, sizeof text, "0x%08X '%s'", u, code);
    } else {
        std::snprintf(text, sizeof text, "0x%08X", u);
    }
    return text;
}

}  // namespace orvanta::host
