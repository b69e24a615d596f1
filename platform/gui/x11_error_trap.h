// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Xlib sends protocol errors to one handler for the whole process, and its default handler ends
// the process. An ErrorTrap catches the errors of one display connection while it lives, so that
// a bad or vanished host window costs us our window, not the host. Errors of other connections
// go on to the handler that was installed before.
#pragma once

#include <X11/Xlib.h>

namespace orvanta::gui {

class ErrorTrap {
  public:
    explicit ErrorTrap(Display* display);
    // Waits for the server only when requests were made inside the trap.
    ~ErrorTrap();

    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits until the server has handled every request sent so far; true if any of them failed.
    bool failed();

  private:
    Display* display_;
    unsigned long firstRequest_;  // the number the first request inside the trap gets
    Display* outerDisplay_;
    int outerError_;
    XErrorHandler previous_;
};

}  // namespace orvanta::gui
