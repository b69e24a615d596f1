// The names and numbers a host identifies the instrument by.
#pragma once

#include "params/synth_variant.h"
#include "platform/vst/vst_abi.h"

namespace orvanta {

constexpr const char* kEffectName =
    kSynthVariant == SynthVariant::Subtractive ? "Korvel" : "Lunder";
constexpr const char* kVendorName = "Talmerin";
constexpr const char* kProductName = "Orvanta";
constexpr VstInt32 kVendorVersion = 1;
// "TEMP" read as a big-endian number; the same in both instruments.
constexpr VstInt32 kUniqueId = 0x54454D50;
constexpr VstInt32 kNumPrograms = 1;
constexpr VstInt32 kNumAudioInputs = 2;
constexpr VstInt32 kNumAudioOutputs = 2;
constexpr const char* kDefaultProgramName = "default";

}  // namespace orvanta
