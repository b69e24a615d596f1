// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The verdict of a check that listens to notes when the plug-in plays none: an instrument that
// stays silent fails (it cannot be heard, and whatever the check is about goes unmeasured); a
// plug-in that says it is no instrument gets a warning, since it may only process sound. Never
// a pass.
#pragma once

#include <memory>
#include <string>

#include "tools/validate/check_runner.h"
#include "tools/validate/format_instance.h"

namespace orvanta::validate {

// reason: what was silent and what therefore went unmeasured.
CheckOutcome madeNoSound(const std::shared_ptr<PluginSource>& library, const std::string& reason);

}  // namespace orvanta::validate
