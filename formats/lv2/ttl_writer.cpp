// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formats/lv2/ttl_writer.h"

#include <cstdio>
#include <string_view>

#include "formats/lv2/port_layout.h"

namespace orvanta::lv2 {
namespace {

// Builds the two Turtle texts of an LV2 bundle as strings and leaves storing them to the caller.
// The manifest text is brief and points to the second one, which declares the plug-in, its control
// ports, the MIDI input, the two audio outputs and, when a UI URI is given, the X11 UI. Both start
// with these prefixes, so a new short name used further down needs its line here. Port numbers
// come from the constants in port_layout.h that the plug-in's connect call also tests, which keeps
// text and code in step.
constexpr const char* kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// Nine significant digits read back as the same float, so a port's range and default are the
// table's own numbers.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string out = text;
    // Turtle reads a bare 1 as an integer, so it becomes 1.0; text with a point or an exponent,
    // such as 1e-05, stays as it is.
    if (out.find_first_of(".eE") == std::string::npos) {
        out += ".0";
    }
    return out;
}

// Only the quote and the backslash are escaped, so a"b comes out as "a\"b"; the text must hold no
// line break, which this form of Turtle string does not allow.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// The unit a host shows beside a port: from the row's label, and linear gain for the rows the
// VST build shows in decibels (the port carries the factor the engine uses, 1 for 0 dB).
const char* unitOf(const ParamDesc& row) {
    const std::string_view label = row.label;
    if (row.kind == ParamKind::Decibel) {
        return "units:coef";
    }
    if (label == "s") {
        return "units:s";
    }
    if (label == "Hz") {
        return "units:hz";
    }
    if (label == "ms") {
        return "units:ms";
    }
    if (label == "%") {
        return "units:pc";
    }
    // With null, controlPort leaves the unit line out.
    return nullptr;
}

// Gives only the inside of a port's bracketed node; pluginTtl writes the brackets and separators
// around it.
std::string controlPort(const ParamDesc& row) {
    std::string port = "\t\ta lv2:InputPort, lv2:ControlPort ;\n";
    port += "\t\tlv2:index " + std::to_string(kFirstControlPort + row.index) + " ;\n";
    // The UI's notification list derives its symbols by the same call, so both name the same port.
    port += "\t\tlv2:symbol " + quoted(portSymbol(row.name)) + " ;\n";
    port += "\t\tlv2:name " + quoted(row.name) + " ;\n";
    port += "\t\tlv2:default " + number(row.defaultValue) + " ;\n";
    port += "\t\tlv2:minimum " + number(row.minValue) + " ;\n";
    port += "\t\tlv2:maximum " + number(row.maxValue) + " ;\n";
    if (row.kind == ParamKind::Switch) {
        port += "\t\tlv2:portProperty lv2:toggled ;\n";
    } else if (row.kind == ParamKind::Integer) {
        port += "\t\tlv2:portProperty lv2:integer ;\n";
    } else if (row.kind == ParamKind::Logarithmic) {
        port += "\t\tlv2:portProperty pprops:logarithmic ;\n";
    }
    // Apart from the chain above, so a read-only switch carries both properties; a repeated
    // predicate adds a value in Turtle.
    if (row.readOnly != 0) {
        port += "\t\tlv2:portProperty pprops:notAutomatic ;\n";
    }
    if (const char* unit = unitOf(row)) {
        port += "\t\tunits:unit " + std::string(unit) + " ;\n";
    }
    return port;
}

}  // namespace

std::string manifestTtl(const BundleFiles& bundle) {
    std::string out = kPrefixes;
    out += "<" + bundle.pluginUri + ">\n\ta lv2:Plugin, lv2:InstrumentPlugin ;\n";
    out += "\tlv2:binary <" + bundle.binary + "> ;\n";
    out += "\trdfs:seeAlso <" + bundle.ttl + "> .\n";
    // An empty UI URI leaves the UI out here and in pluginTtl alike.
    if (!bundle.uiUri.empty()) {
        out += "\n<" + bundle.uiUri + ">\n\ta ui:X11UI ;\n";
        out += "\tui:binary <" + bundle.uiBinary + "> ;\n";
        out += "\trdfs:seeAlso <" + bundle.ttl + "> .\n";
    }
    return out;
}

std::string pluginTtl(const BundleFiles& bundle, const ParamDesc (&rows)[kNumParams]) {
    std::string out = kPrefixes;
    out += "<" + bundle.pluginUri + ">\n";
    out += "\ta lv2:Plugin, lv2:InstrumentPlugin, doap:Project ;\n";
    out += "\tdoap:name " + quoted(bundle.name) + " ;\n";
    out += "\tdoap:maintainer [ foaf:name " + quoted(bundle.vendor) + " ] ;\n";
    out += "\tdoap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n";
    out += "\tlv2:project [ a doap:Project ; doap:name " + quoted(bundle.product) + " ] ;\n";
    out += "\tlv2:minorVersion " + std::to_string(bundle.minorVersion) + " ;\n";
    out += "\tlv2:microVersion " + std::to_string(bundle.microVersion) + " ;\n";
    // The plug-in's instantiate returns null without this feature.
    out += "\tlv2:requiredFeature urid:map ;\n";
    out += "\tlv2:optionalFeature lv2:hardRTCapable ;\n";
    if (!bundle.uiUri.empty()) {
        out += "\tui:ui <" + bundle.uiUri + "> ;\n";
    }
    out += "\tlv2:port [\n";
    // Placed by index, as the table places its rows.
    const ParamDesc* byIndex[kNumParams] = {};
    for (const ParamDesc& row : rows) {
        // A row with an index out of range is passed over, and of two rows with the same index the
        // later one stays.
        if (row.index >= 0 && row.index < kNumParams) {
            byIndex[row.index] = &row;
        }
    }
    for (const ParamDesc* row : byIndex) {
        if (row != nullptr) {
            // Closes this port and opens the next, so the MIDI port below always finds its bracket
            // open.
            out += controlPort(*row) + "\t] , [\n";
        }
    }
    out += "\t\ta lv2:InputPort, atom:AtomPort ;\n";
    out += "\t\tlv2:index " + std::to_string(kMidiInPort) + " ;\n";
    out += "\t\tlv2:symbol \"events_in\" ;\n\t\tlv2:name \"MIDI In\" ;\n";
    out += "\t\tatom:bufferType atom:Sequence ;\n\t\tatom:supports midi:MidiEvent ;\n";
    out += "\t\tlv2:designation lv2:control ;\n";
    out += "\t] , [\n";
    out += "\t\ta lv2:OutputPort, lv2:AudioPort ;\n";
    out += "\t\tlv2:index " + std::to_string(kLeftOutPort) + " ;\n";
    out += "\t\tlv2:symbol \"out_left\" ;\n\t\tlv2:name \"Left\" ;\n";
    out += "\t] , [\n";
    out += "\t\ta lv2:OutputPort, lv2:AudioPort ;\n";
    out += "\t\tlv2:index " + std::to_string(kRightOutPort) + " ;\n";
    out += "\t\tlv2:symbol \"out_right\" ;\n\t\tlv2:name \"Right\" ;\n";
    out += "\t] .\n";
    if (!bundle.uiUri.empty()) {
        out += "\n<" + bundle.uiUri + ">\n\ta ui:X11UI ;\n";
        // The UI's instantiate returns null without a parent; touch and resize may be absent, as
        // the UI checks them before use.
        out += "\tlv2:requiredFeature ui:idleInterface, ui:parent ;\n";
        out += "\tlv2:optionalFeature ui:resize, ui:touch, opts:options ;\n";
        out += "\topts:supportedOption ui:scaleFactor ;\n";
        out += "\tlv2:extensionData ui:idleInterface ;\n";
        out += "\tui:portNotification [\n";
        for (int i = 0; i < kNumParams; ++i) {
            out += "\t\tui:plugin <" + bundle.pluginUri + "> ;\n";
            out += "\t\tlv2:symbol " +
                   quoted(byIndex[i] != nullptr ? portSymbol(byIndex[i]->name) : "") + " ;\n";
            // Values arrive as plain floats with format 0, the one format the UI's portEvent
            // accepts.
            out += "\t\tui:protocol ui:floatProtocol ;\n";
            // The last entry ends the whole statement: with 15 parameters, i = 14 writes the full
            // stop and the earlier ones open another node.
            out += i + 1 < kNumParams ? "\t] , [\n" : "\t] .\n";
        }
    }
    return out;
}

}  // namespace orvanta::lv2
