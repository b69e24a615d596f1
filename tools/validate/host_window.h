// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The top-level window a host gives a plug-in's editor as its parent: an X window on a display
// connection of its own, or a Win32 window on Windows.
#pragma once

#include <memory>

namespace orvanta::validate {

class HostWindow {
  public:
    // Null when no window can be made (on X, when no display is reachable).
    static std::unique_ptr<HostWindow> open(int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // What effEditOpen takes: the X window id or the HWND.
    void* parentPointer() const;
    // Takes the window's pending events, as a host's event loop would.
    void drainEvents();

    struct Native;

  private:
    explicit HostWindow(std::unique_ptr<Native> native);

    std::unique_ptr<Native> native_;
};

}  // namespace orvanta::validate
