// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/x_resources.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace orvanta::test {

// Writes the resource text to the root window and keeps the connection open until destruction;
// without a connection nothing is written.
HeldXResources::HeldXResources(const std::string& display, const std::string& resources) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return;
    }
    XChangeProperty(connection, DefaultRootWindow(connection), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    // Waits until the server has handled the change, so that a client connecting next already
    // finds the new text.
    XSync(connection, False);
    connection_ = connection;
}

HeldXResources::~HeldXResources() {
    if (connection_ != nullptr) {
        XCloseDisplay(static_cast<Display*>(connection_));
    }
}

}  // namespace orvanta::test
