// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/lv2/lv2_checks.h"

#include <memory>

#include "host/lv2/lv2_instance.h"

namespace orvanta::validate {
namespace {

using host::Lv2Instance;

// The indices are checked while the plug-in is opened (as every host here opens it); what an
// instrument needs beyond them is checked here.
CheckOutcome ports(const ValidateOptions& options) {
    std::string error;
    // This instance is only asked about its ports; it is not run, and it is released on return.
    auto plugin = Lv2Instance::open(options.pluginPath, {44100.0f, 512}, error);
    if (plugin == nullptr) {
        return fail(error);
    }
    // Only instruments need an audio output and a MIDI input, so anything else passes once it has
    // opened.
    if (!plugin->isInstrument()) {
        return pass();
    }
    if (plugin->numAudioOutputs() == 0) {
        return fail("the instrument has no audio output port (lv2:OutputPort, lv2:AudioPort)");
    }
    if (!plugin->hasMidiInput()) {
        return fail(
            "the instrument has no MIDI input port (lv2:InputPort, atom:AtomPort supporting "
            "midi:MidiEvent)");
    }
    return pass();
}

}  // namespace

// Opens the plug-in to learn what it is. The three results are written only on a pass; after a
// failure they still hold the caller's values.
CheckOutcome lv2Identity(const ValidateOptions& options, std::string& uri, std::string& name,
                         bool& instrument) {
    std::string error;
    host::Lv2OpenFailure failure = host::Lv2OpenFailure::None;
    auto plugin = Lv2Instance::open(options.pluginPath, {44100.0f, 512}, error, &failure);
    if (plugin == nullptr) {
        // The tag in front lets a reader of the message tell a fault in the ports from other
        // reasons for not opening.
        return fail(failure == host::Lv2OpenFailure::Ports ? kLv2PortFaultTag + error : error);
    }
    uri = plugin->uri();
    name = plugin->name();
    instrument = plugin->isInstrument();
    return pass();
}

// The ports check comes first, then the checks shared by both formats in their own order. Its
// lambda holds a copy of options, so it can run after the caller's options are gone.
std::vector<Check> lv2ValidationChecks(const ValidateOptions& options) {
    std::vector<Check> checks = {{kLv2PortsCheck, [options] { return ports(options); }}};
    for (Check& check : validationChecks(options, PluginFormat::Lv2)) {
        checks.push_back(std::move(check));
    }
    return checks;
}

}  // namespace orvanta::validate
