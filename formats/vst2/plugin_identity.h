// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The instrument as a VST 2.4 host sees it: its declared identity in the format's types, and the
// shape of the plug-in record.
#pragma once

#include "orvanta_instrument_info.h"
#include "platform/vst/vst_abi.h"

namespace orvanta {

constexpr const char* kEffectName = kInstrumentInfo.name;
constexpr const char* kVendorName = kInstrumentInfo.vendor;
constexpr const char* kProductName = kInstrumentInfo.product;
// The release's major version: hosts have always been told 1.
constexpr VstInt32 kVendorVersion = kInstrumentInfo.versionMajor;
constexpr VstInt32 kUniqueId = kInstrumentInfo.vstUniqueId;
constexpr VstInt32 kNumPrograms = 1;
constexpr VstInt32 kNumAudioInputs = 2;
constexpr VstInt32 kNumAudioOutputs = 2;
constexpr const char* kDefaultProgramName = "default";

}  // namespace orvanta
