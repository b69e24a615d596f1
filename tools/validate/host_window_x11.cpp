// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <X11/Xlib.h>

#include <cstdint>

#include "tools/validate/host_window.h"
#include "tools/validate/top_window.h"

namespace orvanta::validate {

// Both are kept because each Xlib call on the window needs its connection; closeTopWindow takes
// the pair.
struct HostWindow::Native {
    Display* display;
    Window window;
};

HostWindow::HostWindow(std::unique_ptr<Native> native) : native_(std::move(native)) {}

std::unique_ptr<HostWindow> HostWindow::open(int width, int height) {
    const TopWindow top = openTopWindow(width, height, StructureNotifyMask | ExposureMask);
    if (top.display == nullptr) {
        return nullptr;
    }
    // Waits until the server has handled the requests, so that an editor on another connection
    // finds the window. False keeps the events already queued.
    XSync(top.display, False);
    return std::unique_ptr<HostWindow>(
        new HostWindow(std::unique_ptr<Native>(new Native{top.display, top.window})));
}

HostWindow::~HostWindow() {
    closeTopWindow({native_->display, native_->window});
}

void* HostWindow::parentPointer() const {
    // The pointer is only the window's number widened to pointer size and must not be
    // dereferenced.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(native_->window));
}

void HostWindow::drainEvents() {
    // XNextEvent blocks on an empty queue, so XPending is asked before each call.
    while (XPending(native_->display) > 0) {
        XEvent event;
        XNextEvent(native_->display, &event);
    }
}

}  // namespace orvanta::validate
