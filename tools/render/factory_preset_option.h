// "--preset NAME" and "--list-presets": the factory sounds of our own instruments, found by the
// plug-in's vendor and effect name.
#pragma once

#include <string>

#include "host/vst_host.h"
#include "presets/preset_bank.h"

namespace orvanta {

// The factory bank of the loaded plug-in; false with one line in `error` when the plug-in is not
// one of ours.
bool factoryBankOf(host::PluginInstance& plugin, PresetBank& bank, std::string& error);

// Sets every parameter of the plug-in to the patch's value.
bool applyFactoryPreset(host::PluginInstance& plugin, const std::string& name, std::string& error);

// One line per patch: its program number from 1 and its name.
std::string presetListText(const PresetBank& bank);

}  // namespace orvanta
