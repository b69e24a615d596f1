// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/private_display.h"

#include <cstdlib>

#include "tests/support/private_x_server.h"

namespace orvanta::test {

PrivateDisplay::PrivateDisplay(const char* screen) {
    server_ = startPrivateXServer(display_, screen);
    // Without a server DISPLAY stays as it is, and the destructor has nothing to undo.
    if (server_ < 0) {
        return;
    }
    if (const char* old = std::getenv("DISPLAY"); old != nullptr) {
        // Copied, because setenv may overwrite what getenv points to. The flag tells an empty
        // DISPLAY from one that was not set.
        oldDisplay_ = old;
        hadOldDisplay_ = true;
    }
    setenv("DISPLAY", display_.c_str(), 1);
}

PrivateDisplay::~PrivateDisplay() {
    if (server_ < 0) {
        return;
    }
    if (hadOldDisplay_) {
        setenv("DISPLAY", oldDisplay_.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    stopPrivateXServer(server_);
}

}  // namespace orvanta::test
