// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/top_window.h"

namespace orvanta::validate {

HWND openTopWindow(int width, int height, const char* windowClass, WNDPROC windowProc) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA description{};
    description.lpfnWndProc = windowProc;
    description.hInstance = instance;
    description.hCursor = LoadCursor(nullptr, IDC_ARROW);
    description.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    description.lpszClassName = windowClass;
    // A second window of this process finds the class already there.
    RegisterClassA(&description);
    // A popup has no frame, so its inside is the editor's size.
    const HWND window = CreateWindowExA(0, windowClass, "orvanta-validate", WS_POPUP | WS_VISIBLE,
                                        0, 0, width > 0 ? width : 1, height > 0 ? height : 1,
                                        nullptr, nullptr, instance, nullptr);
    if (window != nullptr) {
        UpdateWindow(window);
    }
    return window;
}

void pumpTopWindowMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace orvanta::validate
