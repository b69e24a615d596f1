// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// "--preset NAME|NUMBER" and "--list-presets": the factory sounds of our own instruments, found
// by the plug-in's vendor and effect name (VST) or its URI (LV2).
#pragma once

#include <string>

#include "host/instrument.h"
#include "presets/preset_bank.h"

namespace orvanta {

// The factory bank of the loaded plug-in; false with one line in `error` when the plug-in is not
// one of ours.
bool factoryBankOf(host::Instrument& plugin, PresetBank& bank, std::string& error);

// Sets every parameter of the plug-in to the value of the patch of that name, or else of that
// program number as presetListText() shows it (LV2: the same position in the port's range,
// which is the same real value).
bool applyFactoryPreset(host::Instrument& plugin, const std::string& name, std::string& error);

// The names of the instruments whose factory sounds these options know, as "A, B <conjunction> C".
std::string ourInstrumentNames(const char* conjunction);

// One line per patch: its program number from 1 and its name.
std::string presetListText(const PresetBank& bank);

}  // namespace orvanta
