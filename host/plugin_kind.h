// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What a plug-in says it is, as both tools report it: instrument or effect, and its unique ID.
#pragma once

#include <string>

#include "host/vst_host.h"

namespace orvanta::host {

// The synth flag or the synth category.
bool isInstrument(PluginInstance& plugin);

// "0x54454D50 'TEMP'", or only the number when the four bytes are not printable.
std::string uniqueIdText(VstInt32 id);

}  // namespace orvanta::host
