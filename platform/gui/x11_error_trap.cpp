// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/x11_error_trap.h"

#include <atomic>

namespace orvanta::gui {
namespace {

thread_local Display* trappedDisplay = nullptr;
thread_local int trappedError = 0;
// Read by the handler on whichever thread Xlib reports an error.
std::atomic<XErrorHandler> chainedHandler{nullptr};

int handleError(Display* display, XErrorEvent* event) {
    if (display == trappedDisplay) {
        trappedError = event->error_code;
        return 0;
    }
    XErrorHandler chained = chainedHandler.load(std::memory_order_acquire);
    return chained != nullptr ? chained(display, event) : 0;
}

}  // namespace

ErrorTrap::ErrorTrap(Display* display)
    : display_(display),
      firstRequest_(NextRequest(display)),
      outerDisplay_(trappedDisplay),
      outerError_(trappedError) {
    trappedDisplay = display_;
    trappedError = 0;
    previous_ = XSetErrorHandler(handleError);
    if (previous_ != handleError) {
        chainedHandler.store(previous_, std::memory_order_release);
    }
}

ErrorTrap::~ErrorTrap() {
    // Only requests made inside the trap can fail inside it: with none there is nothing to wait
    // for, and no round trip to the server (which would block the host over a remote display).
    if (NextRequest(display_) != firstRequest_) {
        XSync(display_, False);
    }
    XSetErrorHandler(previous_);
    const int caught = trappedError;
    trappedDisplay = outerDisplay_;
    trappedError = outerError_;
    if (outerDisplay_ == display_ && trappedError == 0) {
        trappedError = caught;  // an enclosing trap of the same connection sees it too
    }
}

bool ErrorTrap::failed() {
    XSync(display_, False);
    return trappedError != 0;
}

}  // namespace orvanta::gui
