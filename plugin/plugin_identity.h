// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The names and numbers a host identifies the instrument by.
#pragma once

#include "orvanta_program_info.h"
#include "params/synth_variant.h"
#include "platform/vst/vst_abi.h"

namespace orvanta {

constexpr const char* kEffectName =
    kSynthVariant == SynthVariant::Subtractive ? "Korvel" : "Lunder";
constexpr const char* kVendorName = "Talmerin";
constexpr const char* kProductName = "Orvanta";
// The release's major version: hosts have always been told 1.
constexpr VstInt32 kVendorVersion = kVersionMajor;
// Hosts tell plug-ins apart by this number, so each instrument has its own: four characters
// read as a big-endian number, 'OrKv' for Korvel and 'OrLd' for Lunder.
constexpr VstInt32 kKorvelUniqueId = 0x4F724B76;
constexpr VstInt32 kLunderUniqueId = 0x4F724C64;
constexpr VstInt32 kUniqueId =
    kSynthVariant == SynthVariant::Subtractive ? kKorvelUniqueId : kLunderUniqueId;
constexpr VstInt32 kNumPrograms = 1;
constexpr VstInt32 kNumAudioInputs = 2;
constexpr VstInt32 kNumAudioOutputs = 2;
constexpr const char* kDefaultProgramName = "default";

}  // namespace orvanta
