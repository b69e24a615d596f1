// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A window's title as the X server holds it (WM_NAME), and the top-level window of a title.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace orvanta::test {

// The title of `window`, or "" when it has none.
std::string windowTitle(Display* display, Window window);

// The last child of the root window titled `title`, or 0 when there is none.
Window topLevelWindowTitled(Display* display, const std::string& title);

}  // namespace orvanta::test
