// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows only: the loader hands the plug-in DLL its module handle here.
#include <windows.h>

#include "platform/gui/module_handle.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        orvanta::gui::setModuleHandle(instance);
        // No thread attach and detach calls: the plug-in keeps no per-thread state.
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        orvanta::gui::setModuleHandle(nullptr);
    }
    return TRUE;
}
