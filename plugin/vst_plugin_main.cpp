// The library's one exported function, under both names hosts look for. Only the plug-in
// module is built from this file; the static library and the tests leave it out.
#include "plugin/cvst_template.h"

extern "C" {
__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster);
// C++ reserves the name main for the program's own: the symbol gets it through an asm label.
__attribute__((visibility("default"))) AEffect* vstPluginMainOldName(
    audioMasterCallback audioMaster) __asm__("main");
}

AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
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

AEffect* vstPluginMainOldName(audioMasterCallback audioMaster) {
    return VSTPluginMain(audioMaster);
}
