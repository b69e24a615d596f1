// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The X11 platform window: a child of the host's window on a display connection of its own,
// whose events are read when the frame idles.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/gui/platform_window.h"
#include "platform/gui/x11_error_trap.h"
#include "platform/gui/x11_keys.h"

namespace orvanta::gui {
namespace {

// Without key events the keyboard stays the host's (space for its transport and the like): a
// key event that reaches our window goes on to the host's window, which X does for events a
// window does not select, and the host passes on the keys it wants us to have by calls of its
// own. A window that takes keys passes on those it does not use itself.
constexpr long kEventMask =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
constexpr long kKeyMask = KeyPressMask | KeyReleaseMask;

CButtonState modifierButtons(unsigned int state) {
    CButtonState buttons = 0;
    if ((state & ShiftMask) != 0) {
        buttons |= kShift;
    }
    if ((state & ControlMask) != 0) {
        buttons |= kControl;
    }
    if ((state & Mod1Mask) != 0) {
        buttons |= kAlt;
    }
    return buttons;
}

CButtonState heldButtons(unsigned int state) {
    CButtonState buttons = modifierButtons(state);
    if ((state & Button1Mask) != 0) {
        buttons |= kLButton;
    }
    if ((state & Button2Mask) != 0) {
        buttons |= kMButton;
    }
    if ((state & Button3Mask) != 0) {
        buttons |= kRButton;
    }
    return buttons;
}

CButtonState pressedButton(unsigned int button) {
    switch (button) {
        case Button1:
            return kLButton;
        case Button2:
            return kMButton;
        case Button3:
            return kRButton;
        default:
            return 0;
    }
}

// How the window's visual stores a pixel, and whether our images already look like that.
struct PixelLayout {
    Visual* visual = nullptr;
    int depth = 0;
    bool sameAsImage = false;  // 32 bits per pixel, red, green, blue in bytes 2, 1, 0
};

PixelLayout pixelLayout(Display* display, int screen) {
    PixelLayout layout;
    layout.visual = DefaultVisual(display, screen);
    layout.depth = DefaultDepth(display, screen);
    int bitsPerPixel = 0;
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(display, &count)) {
        for (int i = 0; i < count; ++i) {
            if (formats[i].depth == layout.depth) {
                bitsPerPixel = formats[i].bits_per_pixel;
            }
        }
        XFree(formats);
    }
    const Visual* v = layout.visual;
    layout.sameAsImage = v->c_class == TrueColor && v->red_mask == 0xff0000 &&
                         v->green_mask == 0x00ff00 && v->blue_mask == 0x0000ff &&
                         bitsPerPixel == 32;
    return layout;
}

// One colour channel of an xRGB pixel scaled into the bits of mask.
unsigned long channelBits(std::uint32_t value, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    return ((value * top + 127) / 255) << shift;
}

// When the X server goes away, Xlib calls the process's I/O error handler and then the
// connection's exit handler, both of which end the process by default: the host would die in
// our idle. For our own connections neither ends anything; the window then makes no more X
// calls. Other connections keep the handler that was there before.
std::mutex connectionsMutex;
std::vector<Display*> ourConnections;
XIOErrorHandler previousIoHandler = nullptr;

int onIoError(Display* display) {
    XIOErrorHandler previous = nullptr;
    {
        const std::lock_guard lock(connectionsMutex);
        if (std::find(ourConnections.begin(), ourConnections.end(), display) !=
            ourConnections.end()) {
            return 0;
        }
        previous = previousIoHandler;
    }
    return previous != nullptr ? previous(display) : 0;
}

void addConnection(Display* display) {
    const std::lock_guard lock(connectionsMutex);
    ourConnections.push_back(display);
    XIOErrorHandler installed = XSetIOErrorHandler(onIoError);
    if (installed != onIoError) {
        previousIoHandler = installed;
    }
}

void removeConnection(Display* display) {
    const std::lock_guard lock(connectionsMutex);
    std::erase(ourConnections, display);
}

class X11ChildWindow final : public PlatformWindow {
  public:
    X11ChildWindow(Display* display, Window window, Window parent, const PixelLayout& layout)
        : display_(display), window_(window), parent_(parent), layout_(layout) {
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        XSetIOErrorExitHandler(display_, &X11ChildWindow::onConnectionLost, this);
    }

    ~X11ChildWindow() override {
        if (lost_) {
            // The server is gone: nothing is left to free on it, and the connection's memory
            // stays allocated rather than go through calls on a dead connection.
            removeConnection(display_);
            return;
        }
        {
            ErrorTrap trap(display_);
            XFreeGC(display_, gc_);
            if (!destroyed_) {
                XDestroyWindow(display_, window_);
            }
        }
        removeConnection(display_);
        XCloseDisplay(display_);
    }

    void present(NativeImage image, const CRect& area) override {
        if (destroyed_ || lost_) {
            return;
        }
        cairo_surface_flush(image);
        auto* data = reinterpret_cast<char*>(cairo_image_surface_get_data(image));
        const int width = cairo_image_surface_get_width(image);
        const int height = cairo_image_surface_get_height(image);
        const int stride = cairo_image_surface_get_stride(image);
        const CRect part = area.intersected(CRect(0, 0, width, height));
        if (part.isEmpty()) {
            return;
        }
        ErrorTrap trap(display_);
        if (layout_.sameAsImage) {
            XImage* xImage = XCreateImage(display_, layout_.visual, layout_.depth, ZPixmap, 0, data,
                                          width, height, 32, stride);
            if (xImage != nullptr) {
                // Our pixels are 32-bit words in this machine's byte order; Xlib converts.
                xImage->byte_order =
                    std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
                XPutImage(display_, window_, gc_, xImage, part.left, part.top, part.left, part.top,
                          part.width(), part.height());
                xImage->data = nullptr;  // the pixels stay the frame's
                XDestroyImage(xImage);
            }
        } else {
            presentConverted(data, stride, part);
        }
    }

    void dispatchEvents(WindowEventSink& sink) override {
        if (lost_) {
            return;
        }
        ErrorTrap trap(display_);
        CRect exposed;
        while (!destroyed_ && !lost_ && sink.acceptsEvents() && XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            handle(event, sink, exposed);
        }
        if (!destroyed_ && !lost_ && sink.acceptsEvents() && !exposed.isEmpty()) {
            sink.onExpose(exposed);
        }
    }

    void* nativeHandle() const override {
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_));
    }

  private:
    static void onConnectionLost(Display* display, void* window) {
        (void)display;
        static_cast<X11ChildWindow*>(window)->lost_ = true;
    }

    void handle(XEvent& event, WindowEventSink& sink, CRect& exposed) {
        switch (event.type) {
            case Expose: {
                const XExposeEvent& e = event.xexpose;
                exposed = exposed.united(CRect(e.x, e.y, e.x + e.width, e.y + e.height));
                break;
            }
            case ButtonPress: {
                const XButtonEvent& e = event.xbutton;
                const CPoint where(e.x, e.y);
                const CButtonState modifiers = modifierButtons(e.state);
                if (e.button == Button4 || e.button == Button5) {
                    sink.onWheel(where, e.button == Button4 ? 1.0f : -1.0f, modifiers);
                } else if (const CButtonState button = pressedButton(e.button); button != 0) {
                    sink.onMouseDown(where, button | modifiers);
                }
                break;
            }
            case ButtonRelease: {
                const XButtonEvent& e = event.xbutton;
                if (const CButtonState button = pressedButton(e.button); button != 0) {
                    sink.onMouseUp(CPoint(e.x, e.y), button | modifierButtons(e.state));
                }
                break;
            }
            case MotionNotify: {
                const XMotionEvent& e = event.xmotion;
                sink.onMouseMoved(CPoint(e.x, e.y), heldButtons(e.state));
                break;
            }
            case KeyPress:
            case KeyRelease: {
                const KeyEvent key = keyEventOf(event.xkey);
                const bool used = event.type == KeyPress ? sink.onKeyDown(key) : sink.onKeyUp(key);
                if (!used) {
                    passToHost(event);
                }
                break;
            }
            case DestroyNotify:
                // The host destroyed its window, and ours with it.
                if (event.xdestroywindow.window == window_) {
                    destroyed_ = true;
                }
                break;
            default:
                break;
        }
    }

    // A key typed while the host's window has the focus and the pointer is over ours (or while
    // the host lets ours have the focus), which we do not use, goes where X would have sent it
    // had we not selected keys: to the host's window, or the nearest of its ancestors that takes
    // keys. A key the host sent us itself is its own already and goes nowhere.
    void passToHost(XEvent event) {
        if (event.xkey.send_event || destroyed_ || lost_) {
            return;
        }
        event.xkey.window = parent_;
        event.xkey.subwindow = window_;
        XSendEvent(display_, parent_, True, event.type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   &event);
        XFlush(display_);
    }

    // For visuals unlike our images: each pixel converted into the visual's own layout.
    void presentConverted(const char* data, int stride, const CRect& part) {
        XImage* xImage = XCreateImage(display_, layout_.visual, layout_.depth, ZPixmap, 0, nullptr,
                                      part.width(), part.height(), 32, 0);
        if (xImage == nullptr) {
            return;
        }
        xImage->data =
            static_cast<char*>(std::malloc(static_cast<std::size_t>(xImage->bytes_per_line) *
                                           static_cast<std::size_t>(part.height())));
        if (xImage->data == nullptr) {
            XDestroyImage(xImage);
            return;
        }
        const Visual* v = layout_.visual;
        for (CCoord y = 0; y < part.height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                data + static_cast<std::size_t>(part.top + y) * stride);
            for (CCoord x = 0; x < part.width(); ++x) {
                const std::uint32_t p = row[part.left + x];
                XPutPixel(xImage, x, y,
                          channelBits((p >> 16) & 0xff, v->red_mask) |
                              channelBits((p >> 8) & 0xff, v->green_mask) |
                              channelBits(p & 0xff, v->blue_mask));
            }
        }
        XPutImage(display_, window_, gc_, xImage, 0, 0, part.left, part.top, part.width(),
                  part.height());
        XDestroyImage(xImage);  // frees the pixels too
    }

    Display* display_;
    Window window_;
    Window parent_;
    PixelLayout layout_;
    GC gc_;
    bool destroyed_ = false;
    bool lost_ = false;  // the X server went away
};

}  // namespace

std::unique_ptr<PlatformWindow> createChildWindow(void* parentWindow, CCoord width, CCoord height,
                                                  KeySource keys) {
    if (parentWindow == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    addConnection(display);
    const auto parent = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parentWindow));
    const int screen = DefaultScreen(display);
    const PixelLayout layout = pixelLayout(display, screen);
    Window window = 0;
    bool failed = false;
    {
        ErrorTrap trap(display);
        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(display, screen);
        attributes.border_pixel = 0;
        attributes.colormap = DefaultColormap(display, screen);
        attributes.event_mask = kEventMask | (keys == KeySource::Window ? kKeyMask : 0);
        window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, layout.depth, InputOutput,
                               layout.visual,
                               CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attributes);
        XMapWindow(display, window);
        failed = trap.failed();
    }
    if (failed || (layout.visual->c_class != TrueColor && layout.visual->c_class != DirectColor)) {
        removeConnection(display);
        XCloseDisplay(display);  // also frees whatever the server made of our requests
        return nullptr;
    }
    return std::make_unique<X11ChildWindow>(display, window, parent, layout);
}

}  // namespace orvanta::gui
