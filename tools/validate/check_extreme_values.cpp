// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What a host saves is getParameter's answer, so it must be finite whatever value was set, and
// restore what it stood for: for huge, tiny and out-of-range values of every parameter, a fresh
// instance given getParameter's answer shows the same text. (store-restore compares the sound
// of restored values.) An LV2 host keeps port values itself, so what it saves is what it set;
// there every control port is set to each of these values in turn, as the port's own value, and
// a note played over it must give finite output, and the instance must play on once the port is
// back at its default.
#include <cmath>
#include <limits>
#include <string>

#ifndef _WIN32
#include "host/lv2/lv2_instance.h"
#endif
#include "tools/validate/checks.h"
#include "tools/validate/float_text.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kExtremeValues[] = {kMax,   -kMax, kMax / 4, 1e30f,  -1e30f,      1e10f,
                                    -1e10f, 2.0f,  -1.0f,    1e-40f, 0.99999994f, 1.0f};

#ifndef _WIN32
CheckOutcome checkExtremePortValues(const std::shared_ptr<PluginSource>& library, int numParams) {
    std::string error;
    for (int index = 0; index < numParams; ++index) {
        auto driver = Driver::create(library, error);
        if (driver == nullptr) {
            return fail(error);
        }
        host::Lv2Instance& plugin = *driver->lv2();
        const host::Lv2Port& port = plugin.ports()[static_cast<std::size_t>(
            plugin.controlInputs()[static_cast<std::size_t>(index)])];
        const float initial = plugin.controlValue(port.index);
        for (float value : kExtremeValues) {
            const std::string what =
                "port '" + port.symbol + "' at " + floatText(value, kExactDigits);
            noteProgress(what);
            plugin.setControlValue(port.index, value);
            const host::MidiMessage on = host::noteOn(60, 100);
            driver->send({&on, 1});
            if (std::string problem = driver->render(2048); !problem.empty()) {
                return fail(what + ": " + problem);
            }
            plugin.setControlValue(port.index, initial);
            const host::MidiMessage off = host::noteOff(60);
            driver->send({&off, 1});
            if (std::string problem = driver->render(2048); !problem.empty()) {
                return fail("after " + what + " and back to " + floatText(initial, kExactDigits) +
                            ": " + problem);
            }
        }
    }
    return pass();
}
#endif

}  // namespace

CheckOutcome checkExtremeValues(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    auto probe = Driver::create(library, error);
    if (probe == nullptr) {
        return fail(error);
    }
    const int numParams = probe->numParams();
    probe.reset();
#ifndef _WIN32
    if (library->format() == PluginFormat::Lv2) {
        return checkExtremePortValues(library, numParams);
    }
#endif
    for (int index = 0; index < numParams; ++index) {
        auto stored = Driver::create(library, error);
        if (stored == nullptr) {
            return fail(error);
        }
        const std::string name = stored->instance().parameterName(index);
        for (float value : kExtremeValues) {
            const std::string what = "parameter " + std::to_string(index) + " (" + name +
                                     ") set to " + floatText(value, kExactDigits);
            stored->instance().setParameter(index, value);
            const float saved = stored->instance().getParameter(index);
            if (!std::isfinite(saved)) {
                return fail(what + ": getParameter gives " + floatText(saved, kExactDigits));
            }
            auto restored = Driver::create(library, error);
            if (restored == nullptr) {
                return fail(error);
            }
            restored->instance().setParameter(index, saved);
            const std::string before = stored->instance().parameterDisplay(index);
            const std::string after = restored->instance().parameterDisplay(index);
            if (before != after) {
                return fail(what + ": restoring getParameter's " + floatText(saved, kExactDigits) +
                            " shows '" + after + "', not '" + before + "'");
            }
        }
    }
    return pass();
}

}  // namespace orvanta::validate
