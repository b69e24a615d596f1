// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What a host saves is getParameter's answer, so it must be finite whatever value was set, and
// restore what it stood for: for huge, tiny and out-of-range values of every parameter, a fresh
// instance given getParameter's answer shows the same text. (store-restore compares the sound
// of restored values.)
#include <cmath>
#include <limits>
#include <string>

#include "tools/validate/checks.h"
#include "tools/validate/float_text.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kExtremeValues[] = {kMax,   -kMax, kMax / 4, 1e30f,  -1e30f,      1e10f,
                                    -1e10f, 2.0f,  -1.0f,    1e-40f, 0.99999994f, 1.0f};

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
