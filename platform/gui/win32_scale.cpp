// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows: the DPI of the host's window (GetDpiForWindow, Windows 10 1607 and later, looked up
// at run time so that the plug-in still loads where it is missing), else the screen's DPI.
#include <windows.h>

#include "platform/gui/ui_scale.h"

namespace orvanta::gui {

double windowSystemScale(void* parentWindow) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    UINT dpi = 0;
    if (parentWindow != nullptr) {
        if (HMODULE user = GetModuleHandleA("user32.dll"); user != nullptr) {
            const auto dpiForWindow = reinterpret_cast<DpiForWindow>(
                reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")));
            if (dpiForWindow != nullptr) {
                dpi = dpiForWindow(static_cast<HWND>(parentWindow));
            }
        }
    }
    if (dpi == 0) {
        if (HDC screen = GetDC(nullptr); screen != nullptr) {
            dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
            ReleaseDC(nullptr, screen);
        }
    }
    return dpi > 0 ? clampScale(dpi / kBaseDpi) : 0.0;
}

}  // namespace orvanta::gui
