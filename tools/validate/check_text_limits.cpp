// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Every text a host asks for goes into a buffer of a fixed size: 8 characters and a NUL for a
// parameter's name, label and display, 24 for a program name, 32 for the plug-in's name, 64 for
// vendor and product. Hosts allocate exactly that, often on the stack, so a longer answer
// overwrites the host's memory. Each call is made into a guarded buffer and measured; the
// display texts at several values of each parameter.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/validate/checks.h"
#include "tools/validate/guarded_text.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

constexpr TextCall kPluginCalls[] = {
    {"effGetEffectName", effGetEffectName, kVstMaxEffectNameLen},
    {"effGetVendorString", effGetVendorString, kVstMaxVendorStrLen},
    {"effGetProductString", effGetProductString, kVstMaxProductStrLen},
    {"effGetProgramName", effGetProgramName, kVstMaxProgNameLen},
};
constexpr TextCall kProgramNameIndexed = {"effGetProgramNameIndexed", effGetProgramNameIndexed,
                                          kVstMaxProgNameLen};
constexpr float kDisplayValues[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
// Programs asked for by number; a bank larger than this is asked for its first ones.
constexpr int kMaxPrograms = 512;

std::string valueText(float value) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

CheckOutcome checkTextLimits(const ValidateOptions& options) {
    std::string error;
    auto driver = createVstDriver(options.pluginPath, error);
    if (driver == nullptr) {
        return fail(error);
    }
    host::PluginInstance& instance = *driver->vst();
    for (const TextCall& call : kPluginCalls) {
        if (std::string overrun = overrunOf(askText(instance, call), call, ""); !overrun.empty()) {
            return fail(overrun);
        }
    }
    const int programs = std::min(std::max(instance.effect()->numPrograms, 0), kMaxPrograms);
    for (int program = 0; program < programs; ++program) {
        const GuardedText answer = askText(instance, kProgramNameIndexed, program, -1);
        if (std::string overrun =
                overrunOf(answer, kProgramNameIndexed, "program " + std::to_string(program));
            !overrun.empty()) {
            return fail(overrun);
        }
    }
    for (int index = 0; index < driver->numParams(); ++index) {
        const std::string parameter = "parameter " + std::to_string(index);
        for (const TextCall& call : {kParamNameCall, kParamLabelCall}) {
            if (std::string overrun = overrunOf(askText(instance, call, index), call, parameter);
                !overrun.empty()) {
                return fail(overrun);
            }
        }
        const float kept = instance.getParameter(index);
        for (float value : kDisplayValues) {
            instance.setParameter(index, value);
            const GuardedText answer = askText(instance, kParamDisplayCall, index);
            if (std::string overrun =
                    overrunOf(answer, kParamDisplayCall, parameter + " at " + valueText(value));
                !overrun.empty()) {
                return fail(overrun);
            }
        }
        instance.setParameter(index, kept);
    }
    return pass();
}

}  // namespace orvanta::validate
