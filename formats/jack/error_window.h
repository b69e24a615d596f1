// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A small window of the program's own that shows why it cannot run, with a Close button: for a
// program started from the desktop menu, whose standard error nobody reads. Xlib and cairo only.
#pragma once

#include <string>

namespace orvanta {

struct ErrorWindowLayout {
    static constexpr int kWidth = 460;
    static constexpr int kMargin = 16;
    static constexpr int kLineHeight = 18;
    static constexpr int kButtonWidth = 96;
    static constexpr int kButtonHeight = 30;

    // The Close button in a window of the given height: right-aligned at the bottom.
    static int buttonLeft() { return kWidth - kMargin - kButtonWidth; }
    static int buttonTop(int windowHeight) { return windowHeight - kMargin - kButtonHeight; }
};

// Shows `message` in a window titled `title` and returns once it was closed (the Close button,
// Return, Escape or the window manager's close button). False, at once, when there is no X
// display.
bool showErrorWindow(const std::string& title, const std::string& message);

}  // namespace orvanta
