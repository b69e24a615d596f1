// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The names an LV2 host knows the instrument by, and where its ports sit. The URIs are ours for
// good: hosts store them in their sessions, so they never change once released.
#pragma once

#include "orvanta_program_info.h"
#include "params/synth_variant.h"
#include "platform/lv2/port_layout.h"

namespace orvanta::lv2 {

constexpr const char* kPluginUri = kSynthVariant == SynthVariant::Subtractive
                                       ? "https://orvanta.example/plugins/korvel"
                                       : "https://orvanta.example/plugins/lunder";
constexpr const char* kUiUri = kSynthVariant == SynthVariant::Subtractive
                                   ? "https://orvanta.example/plugins/korvel#ui"
                                   : "https://orvanta.example/plugins/lunder#ui";
// lv2:minorVersion and lv2:microVersion: the project version's minor and patch numbers (the
// major number stays with the URI). Even numbers are releases. Raise the minor version when
// ports are added, the patch number for fixes that keep the ports as they are.
constexpr int kMinorVersion = kVersionMinor;
constexpr int kMicroVersion = kVersionPatch;

}  // namespace orvanta::lv2
