// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The names an LV2 host knows the instrument by, from its declaration, and where its ports sit.
#pragma once

#include "formats/lv2/port_layout.h"
#include "orvanta_instrument_info.h"

namespace orvanta::lv2 {

constexpr const char* kPluginUri = kInstrumentInfo.lv2Uri;
constexpr const char* kUiUri = kInstrumentInfo.lv2UiUri;
// lv2:minorVersion and lv2:microVersion: the instrument version's minor and patch numbers (the
// major number stays with the URI). Even numbers are releases. Raise the minor version when
// ports are added, the patch number for fixes that keep the ports as they are.
constexpr int kMinorVersion = kInstrumentInfo.versionMinor;
constexpr int kMicroVersion = kInstrumentInfo.versionPatch;

}  // namespace orvanta::lv2
