// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A top-level X window as a host makes one to hold a plug-in's editor, with screenshots.
#pragma once

#include <X11/Xlib.h>
#include <cairo.h>

#include <string>

#include "platform/gui/gui_types.h"

namespace orvanta::test {

class HostWindow {
  public:
    // Opens its own connection to $DISPLAY; isOpen() is false when there is no X server.
    HostWindow(int width, int height);
    ~HostWindow();

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool isOpen() const { return window_ != 0; }
    Display* display() const { return display_; }
    Window window() const { return window_; }
    void* handle() const;  // the window id as a host passes it to effEditOpen

    // The windows whose parent is this one.
    int childCount() const;
    // Destroys the window (as a host that closes before the editor does).
    void destroy();

    // The window's contents as the server shows them now; null on failure. Caller destroys it.
    cairo_surface_t* screenshot() const;

  private:
    Display* display_ = nullptr;
    Window window_ = 0;
    int width_;
    int height_;
};

CColor pixelOf(cairo_surface_t* image, int x, int y);
// Writes image into <build>/artifacts/<name> and returns the path.
std::string saveArtifact(cairo_surface_t* image, const std::string& name);

}  // namespace orvanta::test
