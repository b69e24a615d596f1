// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What "--info" prints about a plug-in, and the checks the render makes of it.
#pragma once

#include <string>

#include "host/vst_host.h"

namespace orvanta {

// Identity, flags, channels, programs and every parameter's index, name, label, normalized
// value and display text, one item per line.
std::string pluginInfoText(host::PluginInstance& plugin);

// Control and non-ASCII characters of a plug-in's text replaced by '?'.
std::string printableText(const std::string& text);

}  // namespace orvanta
