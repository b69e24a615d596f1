// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/top_window.h"

namespace orvanta::validate {

// Opens and closes a bare X11 window, each on its own display connection, which the returned
// TopWindow carries to closeTopWindow. Sizes below 1 become 1, since X refuses an empty window.
TopWindow openTopWindow(int width, int height, long eventMask) {
    // The plug-in may use Xlib from its own threads.
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return {};
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width > 0 ? width : 1),
        static_cast<unsigned>(height > 0 ? height : 1), 0, BlackPixel(display, screen),
        BlackPixel(display, screen));
    XStoreName(display, window, "orvanta-validate");
    // Selected before mapping, so events caused by the mapping itself are not missed.
    XSelectInput(display, window, eventMask);
    XMapWindow(display, window);
    return {display, window};
}

// Needs a non-null display, and destroys the window while its connection is still open.
void closeTopWindow(const TopWindow& top) {
    XDestroyWindow(top.display, top.window);
    XCloseDisplay(top.display);
}

}  // namespace orvanta::validate
