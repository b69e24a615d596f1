// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The checks of orvanta-validate's battery that apply to LV2 instruments, run through our lilv
// host: lifecycle, processing at odd rates and block sizes, control ports with out-of-range
// values, bad MIDI, no heap, lock or I/O call in run, denormals, and the UI opened, idled and
// closed while audio runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/validate/check_runner.h"

namespace orvanta::validate {

struct Lv2Options {
    std::string target;  // a bundle folder or a plug-in URI
    std::uint64_t seed = 1;
    bool quick = false;
};

std::vector<Check> lv2ValidationChecks(const Lv2Options& options);

// The name of the check of the ports, which a plug-in whose port indices are faulty fails
// before it can be instantiated.
inline constexpr const char* kLv2PortsCheck = "ports";
// Starts the failure text of lv2Identity when the port indices are at fault.
inline constexpr const char* kLv2PortFaultTag = "ports\t";

// The plug-in's URI and name, or a failure saying why it cannot be instantiated (starting with
// kLv2PortFaultTag when its port indices are faulty).
CheckOutcome lv2Identity(const Lv2Options& options, std::string& uri, std::string& name,
                         bool& instrument);

}  // namespace orvanta::validate
