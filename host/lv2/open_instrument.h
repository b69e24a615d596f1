// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Opens an instrument of either format by what the target names.
#pragma once

#include <memory>
#include <string>

#include "host/instrument.h"

namespace orvanta::host {

struct HostSettings;

// A bundle folder (one with a manifest.ttl, or named NAME.lv2) or a URI (containing "://", or
// starting with "urn:") names an LV2 plug-in.
bool namesLv2Plugin(const std::string& target);

// An LV2 bundle folder or plug-in URI through lilv; anything else as a VST 2.4 file. Null with
// a reason in error when it cannot be opened.
std::unique_ptr<Instrument> openInstrument(const std::string& target, const HostSettings& settings,
                                           std::string& error);

}  // namespace orvanta::host
