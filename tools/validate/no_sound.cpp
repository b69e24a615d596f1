// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/no_sound.h"

#include "host/plugin_kind.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {

CheckOutcome madeNoSound(const std::shared_ptr<host::PluginLibrary>& library,
                         const std::string& reason) {
    std::string error;
    auto driver = Driver::create(library, error);
    if (driver == nullptr) {
        return fail(error);
    }
    if (!host::isInstrument(driver->instance())) {
        return warn(reason + "; the plug-in says it is no instrument");
    }
    return fail(reason);
}

}  // namespace orvanta::validate
