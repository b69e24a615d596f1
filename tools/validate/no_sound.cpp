// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/no_sound.h"

#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {

// Opens an instance just to ask what the plug-in is; if that fails, its error replaces reason.
CheckOutcome madeNoSound(const std::shared_ptr<PluginSource>& library, const std::string& reason) {
    std::string error;
    auto driver = Driver::create(library, error);
    if (driver == nullptr) {
        return fail(error);
    }
    // Asked before isInstrument, so an LV2 instrument without outputs gets a warning here and its
    // failure from the ports check.
    if (driver->instance().numOutputs() == 0 && driver->format() == PluginFormat::Lv2) {
        return warn(reason + "; the plug-in has no audio output (see the ports check)");
    }
    if (!driver->instance().isInstrument()) {
        return warn(reason + "; the plug-in says it is no instrument");
    }
    return fail(reason);
}

}  // namespace orvanta::validate
