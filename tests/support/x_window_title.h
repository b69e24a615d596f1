// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A window's title as the X server holds it (WM_NAME).
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace orvanta::test {

// The title of `window`, or "" when it has none.
std::string windowTitle(Display* display, Window window);

}  // namespace orvanta::test
