// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Hosts ask for parameters they have no business asking for: one past the last after the
// plug-in's count changed, or -1 for "none" from a generic control. Every per-index call
// (getParameter, setParameter, the name, label and display texts) made with the index just past
// the last and with -1 must answer quietly: no crash, no text longer than the call allows, and
// no change to any parameter the plug-in has; the instance plays on afterwards.
#include <cmath>
#include <string>
#include <vector>

#include "tools/validate/checks.h"
#include "tools/validate/guarded_text.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {

CheckOutcome checkBadIndex(const ValidateOptions& options) {
    std::string error;
    auto driver = createVstDriver(options.pluginPath, error);
    if (driver == nullptr) {
        return fail(error);
    }
    host::PluginInstance& instance = *driver->vst();
    const int count = driver->numParams();
    std::vector<float> values;
    for (int index = 0; index < count; ++index) {
        values.push_back(instance.getParameter(index));
    }
    for (const VstInt32 index : {VstInt32{count}, VstInt32{-1}}) {
        const std::string which = "index " + std::to_string(index) + " (the plug-in has " +
                                  std::to_string(count) + " parameters)";
        noteProgress("getParameter(" + std::to_string(index) + ")");
        instance.getParameter(index);
        noteProgress("setParameter(" + std::to_string(index) + ")");
        instance.setParameter(index, 0.75f);
        for (const TextCall& call : {kParamNameCall, kParamLabelCall, kParamDisplayCall}) {
            noteProgress(std::string(call.name) + " for index " + std::to_string(index));
            if (std::string overrun = overrunOf(askText(instance, call, index), call, which);
                !overrun.empty()) {
                return fail(overrun);
            }
        }
        for (int i = 0; i < count; ++i) {
            const float now = instance.getParameter(i);
            const float before = values[static_cast<std::size_t>(i)];
            if (now != before && !(std::isnan(now) && std::isnan(before))) {
                return fail("setParameter for " + which + " changed parameter " +
                            std::to_string(i) + " from " + std::to_string(before) + " to " +
                            std::to_string(now));
            }
        }
    }
    noteProgress("playing after the calls");
    const host::MidiMessage on = host::noteOn(60, 100);
    driver->send({&on, 1});
    if (std::string problem = driver->render(4096); !problem.empty()) {
        return fail("after the calls with bad indices: " + problem);
    }
    return pass();
}

}  // namespace orvanta::validate
