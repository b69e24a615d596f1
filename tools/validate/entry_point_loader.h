// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading a plug-in file as a host that holds other plug-ins does: another file that exports
// the same names is loaded with global visibility first. The platform's own loader functions.
#pragma once

#include <string>

#include "platform/vst/vst_abi.h"

namespace orvanta::validate {

struct LoadedEntries {
    std::string error;  // why the files could not be loaded; empty on success
    // The exported functions of the file itself; null when it lacks the name.
    AEffect* (*vstPluginMain)(audioMasterCallback) = nullptr;
    AEffect* (*main)(audioMasterCallback) = nullptr;
};

// Copies the file to a folder of its own, loads the copy first (with global visibility where
// the platform has it), then the file itself.
LoadedEntries loadBehindACopy(const std::string& path);

// Which of the two files holds code at address: 0 the file itself, 1 its copy, -1 neither.
int fileHolding(const void* address);

}  // namespace orvanta::validate
