// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// X: the Xft.dpi resource of the server's resource database (the RESOURCE_MANAGER property that
// xrdb sets), the setting GTK and Qt follow.
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstring>

#include "platform/gui/ui_scale.h"

namespace orvanta::gui {

double windowSystemScale(void* parentWindow) {
    (void)parentWindow;  // one setting for the whole display
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 0.0;
    }
    double scale = 0.0;
    if (const char* resources = XResourceManagerString(display); resources != nullptr) {
        XrmInitialize();
        if (XrmDatabase database = XrmGetStringDatabase(resources); database != nullptr) {
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) != 0 &&
                value.addr != nullptr && type != nullptr && std::strcmp(type, "String") == 0) {
                const double dpi = parsePositiveNumber(value.addr);
                if (dpi > 0.0) {
                    scale = clampScale(dpi / kBaseDpi);
                }
            }
            XrmDestroyDatabase(database);
        }
    }
    XCloseDisplay(display);
    return scale;
}

}  // namespace orvanta::gui
