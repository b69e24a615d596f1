// The top-level X window a host gives a plug-in's editor as its parent, on a display connection
// of its own.
#pragma once

#include <X11/Xlib.h>

#include <memory>

namespace orvanta::validate {

class HostWindow {
  public:
    // Null when no X display is reachable.
    static std::unique_ptr<HostWindow> open(int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    Window id() const { return window_; }
    void* parentPointer() const;
    // Takes the window's pending X events, as a host's event loop would.
    void drainEvents();

  private:
    HostWindow(Display* display, Window window) : display_(display), window_(window) {}

    Display* display_;
    Window window_;
};

}  // namespace orvanta::validate
