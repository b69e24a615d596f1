/*
 * Opens an X11 window on a display connection of its own, hands out its id as the parent for an
 * editor, empties its event queue on request and closes both at the end.
 */
#include "tools/validate/host_window.h"

#include <cstdint>

namespace orvanta::validate {

std::unique_ptr<HostWindow> HostWindow::open(int width, int height) {
    // The plug-in may use Xlib from its own threads.
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    // X refuses a window with no width or height, so sizes below 1 become 1.
    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width > 0 ? width : 1),
        static_cast<unsigned>(height > 0 ? height : 1), 0, BlackPixel(display, screen),
        BlackPixel(display, screen));
    XStoreName(display, window, "orvanta-validate");
    XSelectInput(display, window, StructureNotifyMask | ExposureMask);
    XMapWindow(display, window);
    // Waits until the server has made the window, since an editor may use its id from another
    // connection.
    XSync(display, False);
    return std::unique_ptr<HostWindow>(new HostWindow(display, window));
}

HostWindow::~HostWindow() {
    // The window goes first, as destroying it needs the open connection.
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

void* HostWindow::parentPointer() const {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_));
}

void HostWindow::drainEvents() {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
    }
}

}  // namespace orvanta::validate
