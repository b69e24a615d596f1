// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/lv2_info.h"

#include <cmath>
#include <cstdio>

#include "tools/render/plugin_info.h"

namespace orvanta {
namespace {

using host::Lv2Port;

// Only the label goes through the fixed buffer, so the value may have any length. The label fills
// 16 columns, which lines the values up.
void line(std::string& out, const char* label, const std::string& value) {
    char text[32];
    std::snprintf(text, sizeof text, "%-16s", label);
    out += text + printableText(value) + "\n";
}

// The separator depends on the text so far and not on the position, so leading empty items add no
// comma. An empty list gives "none".
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text.empty() ? "none" : text;
}

const char* kindName(Lv2Port::Kind kind) {
    switch (kind) {
        case Lv2Port::Kind::AudioIn:
            return "audio in";
        case Lv2Port::Kind::AudioOut:
            return "audio out";
        case Lv2Port::Kind::ControlIn:
            return "control in";
        case Lv2Port::Kind::ControlOut:
            return "control out";
        case Lv2Port::Kind::EventsIn:
            return "events in";
        case Lv2Port::Kind::EventsOut:
            return "events out";
        case Lv2Port::Kind::Cv:
            return "cv";
        case Lv2Port::Kind::Other:
            return "other";
    }
    return "other";
}

// Six significant digits at most: 20000 stays "20000", while 1000000 becomes "1e+06". A NaN
// becomes a dash.
std::string number(float value) {
    if (std::isnan(value)) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The last part of a unit's URI: "s", "hz", "coef".
std::string unitName(const std::string& uri) {
    // A URI that ends in one of these characters gives an empty name.
    const auto cut = uri.find_last_of("#/");
    return cut == std::string::npos ? uri : uri.substr(cut + 1);
}

// At least one space is added even when the text fills the column: three letters in width 6 get
// three spaces, twelve in width 12 get one. A long text shifts its row but does not run into the
// next cell.
std::string padded(const std::string& text, std::size_t width) {
    return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

}  // namespace

// The identity comes first through line(), then a table with one row per port.
std::string lv2InfoText(const host::Lv2Instance& plugin) {
    std::string out;
    line(out, "URI", plugin.uri());
    line(out, "Name", plugin.name());
    line(out, "Class", plugin.className());
    line(out, "Version", plugin.version().empty() ? "none" : plugin.version());
    line(out, "Bundle", plugin.bundlePath());
    line(out, "Binary", plugin.binaryPath());
    line(out, "Required", joined(plugin.requiredFeatures()));
    line(out, "Optional", joined(plugin.optionalFeatures()));
    line(out, "UIs", joined(plugin.uiUris()));
    line(out, "Ports", std::to_string(plugin.ports().size()));
    // These widths must stay equal to those in the port rows below; "  index  " has the nine
    // columns of "%7u  ".
    out += "  index  " + padded("kind", 12) + padded("symbol", 12) + padded("name", 16) +
           padded("min", 9) + padded("max", 9) + padded("default", 9) + padded("unit", 6) +
           "properties\n";
    for (const Lv2Port& port : plugin.ports()) {
        // A range and default are shown for control ports alone; the others get blank cells so
        // that the unit stays in its column.
        const bool control =
            port.kind == Lv2Port::Kind::ControlIn || port.kind == Lv2Port::Kind::ControlOut;
        // Each word brings its own trailing space, which the loop at the end of the row removes.
        std::string properties;
        if (port.toggled)
            properties += "toggled ";
        if (port.integer)
            properties += "integer ";
        if (port.logarithmic)
            properties += "logarithmic ";
        if (port.supportsMidi)
            properties += "midi ";
        char index[16];
        std::snprintf(index, sizeof index, "%7u  ", port.index);
        out += index + padded(kindName(port.kind), 12) + padded(printableText(port.symbol), 12) +
               padded(printableText(port.name), 16) +
               padded(control ? number(port.minimum) : "", 9) +
               padded(control ? number(port.maximum) : "", 9) +
               padded(control ? number(port.defaultValue) : "", 9) +
               padded(unitName(port.unit), 6) + properties;
        // Cells padded at the end of a row leave spaces behind. The loop stops at the port index
        // at the latest, so it cannot reach the row before.
        while (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        out += "\n";
    }
    return out;
}

}  // namespace orvanta
