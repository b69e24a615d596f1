// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Both exported names of a plug-in file must give that file's own instrument, also in a host
// that loaded another file exporting the same names before it (here: a copy of the same file,
// loaded with global visibility first). A main that reaches VSTPluginMain through the dynamic
// linker gets the other file's instead.
#include <string>

#include "tools/validate/checks.h"
#include "tools/validate/entry_point_loader.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

VstIntPtr versionOnly(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

}  // namespace

CheckOutcome checkEntryPoint(const ValidateOptions& options) {
    // The copy must be loaded before the file itself, which binds its calls when it loads.
    const LoadedEntries entries = loadBehindACopy(options.pluginPath);
    if (!entries.error.empty()) {
        // The usual checks of the file give the reason, where they find one.
        std::string error;
        return fail(host::PluginLibrary::load(options.pluginPath, error) == nullptr
                        ? error
                        : entries.error);
    }
    std::string notes;
    int asked = 0;
    for (const auto& [name, entry] :
         {std::pair{"VSTPluginMain", entries.vstPluginMain}, std::pair{"main", entries.main}}) {
        if (entry == nullptr) {
            continue;
        }
        AEffect* effect = entry(versionOnly);
        if (effect == nullptr || effect->magic != kEffectMagic || effect->dispatcher == nullptr) {
            return fail(std::string(name) + " gives no usable plug-in record");
        }
        const int holder = fileHolding(reinterpret_cast<const void*>(effect->dispatcher));
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        if (holder == 1) {
            return fail(std::string(name) +
                        " gives the instrument of another file loaded before it, which exports "
                        "the same entry point");
        }
        if (holder == -1) {
            notes += std::string(notes.empty() ? "" : ", ") + name;
        } else {
            ++asked;
        }
    }
    if (asked == 0 && notes.empty()) {
        return fail("the file exports neither VSTPluginMain nor main");
    }
    return notes.empty()
               ? pass()
               : pass("skipped for " + notes + ": its record's code lies outside the file");
}

}  // namespace orvanta::validate
