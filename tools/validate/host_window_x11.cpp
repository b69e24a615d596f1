#include <X11/Xlib.h>

#include <cstdint>

#include "tools/validate/host_window.h"

namespace orvanta::validate {

struct HostWindow::Native {
    Display* display;
    Window window;
};

HostWindow::HostWindow(std::unique_ptr<Native> native) : native_(std::move(native)) {}

std::unique_ptr<HostWindow> HostWindow::open(int width, int height) {
    // The plug-in may use Xlib from its own threads.
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width > 0 ? width : 1),
        static_cast<unsigned>(height > 0 ? height : 1), 0, BlackPixel(display, screen),
        BlackPixel(display, screen));
    XStoreName(display, window, "orvanta-validate");
    XSelectInput(display, window, StructureNotifyMask | ExposureMask);
    XMapWindow(display, window);
    XSync(display, False);
    return std::unique_ptr<HostWindow>(
        new HostWindow(std::unique_ptr<Native>(new Native{display, window})));
}

HostWindow::~HostWindow() {
    XDestroyWindow(native_->display, native_->window);
    XCloseDisplay(native_->display);
}

void* HostWindow::parentPointer() const {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(native_->window));
}

void HostWindow::drainEvents() {
    while (XPending(native_->display) > 0) {
        XEvent event;
        XNextEvent(native_->display, &event);
    }
}

}  // namespace orvanta::validate
