// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The host's top-level window for an editor, as both the plain host window and the one that
// makes up input create it: an X window on a display connection of its own, or a Win32 popup
// whose inside is the editor's size.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <X11/Xlib.h>
#endif

namespace orvanta::validate {

#ifdef _WIN32
// Null when the window cannot be made. The class is registered on first use.
HWND openTopWindow(int width, int height, const char* windowClass, WNDPROC windowProc);
// Handles the thread's pending messages.
void pumpTopWindowMessages();
#else
struct TopWindow {
    Display* display = nullptr;
    Window window = 0;
};
// Mapped, with the given events selected; display is null when no X server is reachable.
TopWindow openTopWindow(int width, int height, long eventMask);
void closeTopWindow(const TopWindow& top);
#endif

}  // namespace orvanta::validate
