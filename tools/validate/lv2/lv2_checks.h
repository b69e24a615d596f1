// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// orvanta-validate's battery for LV2 instruments: the ports check, which only LV2 has, then
// every check both formats share (checks.h), run through our lilv host.
#pragma once

#include <string>
#include <vector>

#include "tools/validate/check_runner.h"
#include "tools/validate/checks.h"

namespace orvanta::validate {

// options.pluginPath: a bundle folder or a plug-in URI.
std::vector<Check> lv2ValidationChecks(const ValidateOptions& options);

// The name of the check of the ports, which a plug-in whose port indices are faulty fails
// before it can be instantiated.
inline constexpr const char* kLv2PortsCheck = "ports";
// Starts the failure text of lv2Identity when the port indices are at fault.
inline constexpr const char* kLv2PortFaultTag = "ports\t";

// The plug-in's URI and name, or a failure saying why it cannot be instantiated (starting with
// kLv2PortFaultTag when its port indices are faulty).
CheckOutcome lv2Identity(const ValidateOptions& options, std::string& uri, std::string& name,
                         bool& instrument);

}  // namespace orvanta::validate
