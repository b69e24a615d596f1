// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The library's one exported function, under both names hosts look for. Only the plug-in
// module is built from this file; the static library and the tests leave it out.
//
// Both names reach createPlugin directly, never through the dynamic-link table: another
// library's VSTPluginMain, loaded with global visibility before this one, would otherwise
// answer a host that looks up only main.
#include "formats/vst2/vst_instrument_plugin.h"
#include "platform/vst/library_export.h"

extern "C" {
ORVANTA_LIBRARY_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster);
#if !defined(_WIN32)
// C++ reserves the name main for the program's own: the symbol gets it through an asm label.
// On Windows the module definition file exports the entry point as main instead.
ORVANTA_LIBRARY_EXPORT AEffect* vstPluginMainOldName(audioMasterCallback audioMaster) __asm__(
    "main");
#endif
}

namespace {

AEffect* createPlugin(audioMasterCallback audioMaster) {
    if (audioMaster == nullptr) {
        return nullptr;
    }
    // The record does not exist yet, so the version request passes a null effect.
    if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    AudioEffect* effect = createEffectInstance(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

}  // namespace

AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    return createPlugin(audioMaster);
}

#if !defined(_WIN32)
AEffect* vstPluginMainOldName(audioMasterCallback audioMaster) {
    return createPlugin(audioMaster);
}
#endif
