// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formats/jack/error_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <sstream>
#include <vector>

namespace orvanta {
namespace {

using Layout = ErrorWindowLayout;

// Shows a message with a Close button in a fixed-size X11 window painted with cairo, and blocks
// until the user dismisses it. The text is wrapped first, because the number of lines sets the
// window's height, and that height then places the button for both drawing and hit testing. An
// event loop follows, repainting the whole window on exposure and on button changes, and ending on
// a click, a closing key, the window manager's request or the window's destruction.
constexpr double kFontSize = 13.0;
constexpr const char* kFont = "sans-serif";

// Font settings belong to one cairo context, so the measuring context and the drawing context both
// come through here; with different fonts the wrapped lines might not fit.
void useFont(cairo_t* cr) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontSize);
}

// The message in lines that fit the window's width, broken at spaces (a word longer than a line
// is broken where it must).
std::vector<std::string> wrap(cairo_t* cr, const std::string& message, double width) {
    std::vector<std::string> lines;
    const auto fits = [&](const std::string& text) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.c_str(), &extents);
        return extents.x_advance <= width;
    };
    // Extraction splits at any whitespace, so line breaks and repeated spaces in the message
    // become single spaces or wraps, and an empty message gives no lines.
    std::istringstream words(message);
    std::string word;
    std::string line;
    while (words >> word) {
        const std::string joined = line.empty() ? word : line + " " + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
        line = word;
        // Cuts the longest prefix that fits, again and again. The cut never drops below 1, so
        // every pass shortens the line and the loop ends even when the width is too small for
        // anything. The remainder stays in `line`, and the next word may join it.
        while (!fits(line) && line.size() > 1) {
            std::size_t cut = line.size() - 1;
            while (cut > 1 && !fits(line.substr(0, cut))) {
                --cut;
            }
            lines.push_back(line.substr(0, cut));
            line = line.substr(cut);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// The first margin lies above the text; the other two are left for the space around the button.
// With no lines the button still has its room.
int heightFor(std::size_t lines) {
    return Layout::kMargin * 3 + static_cast<int>(lines) * Layout::kLineHeight +
           Layout::kButtonHeight;
}

void draw(cairo_t* cr, const std::vector<std::string>& lines, int height, bool pressed) {
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    useFont(cr);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // cairo places text by its baseline, here 4 pixels above the bottom of the line's row: row
        // 0 ends at kMargin + kLineHeight.
        cairo_move_to(cr, Layout::kMargin,
                      Layout::kMargin + static_cast<double>(i + 1) * Layout::kLineHeight - 4);
        cairo_show_text(cr, lines[i].c_str());
    }
    const double left = Layout::buttonLeft();
    const double top = Layout::buttonTop(height);
    // The half-pixel inset centres the 1-pixel outline on whole pixels, so it stays sharp, and the
    // size less 1 keeps the stroke within the button's box.
    cairo_rectangle(cr, left + 0.5, top + 0.5, Layout::kButtonWidth - 1, Layout::kButtonHeight - 1);
    if (pressed) {
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    } else {
        cairo_set_source_rgb(cr, 0.99, 0.99, 0.99);
    }
    // Keeps the rectangle as the current path, which the stroke below needs.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "Close", &extents);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    cairo_move_to(cr, left + (Layout::kButtonWidth - extents.x_advance) / 2,
                  top + Layout::kButtonHeight / 2.0 + kFontSize / 2.0 - 2);
    cairo_show_text(cr, "Close");
    cairo_surface_flush(cairo_get_target(cr));
}

// The left and top edges count as inside, the right and bottom ones do not, so the area is exactly
// the button's width by its height.
bool inButton(int x, int y, int height) {
    return x >= Layout::buttonLeft() && x < Layout::buttonLeft() + Layout::kButtonWidth &&
           y >= Layout::buttonTop(height) && y < Layout::buttonTop(height) + Layout::kButtonHeight;
}

}  // namespace

// False means that no display could be opened and nothing was shown; true comes only after the
// window has closed.
bool showErrorWindow(const std::string& title, const std::string& message) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    const int screen = DefaultScreen(display);
    // The lines are measured on a scratch surface before the window gets its height.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* measure = cairo_create(scratch);
    useFont(measure);
    const std::vector<std::string> lines =
        wrap(measure, message, Layout::kWidth - 2.0 * Layout::kMargin);
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);
    const int height = heightFor(lines.size());

    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), 0, 0, Layout::kWidth, static_cast<unsigned>(height),
        0, BlackPixel(display, screen), WhitePixel(display, screen));
    XSizeHints* hints = XAllocSizeHints();
    // Equal minimum and maximum sizes ask the window manager for a fixed size, since the wrapping
    // and the height are worked out only once.
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = Layout::kWidth;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    XStoreName(display, window, title.c_str());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Xlib takes format 32 data as an array of longs, even where a long has 64 bits, so the
    // address of an Atom fits as it is.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    // With this protocol set, the window manager's close button arrives as a ClientMessage in the
    // loop instead of cutting the connection.
    XSetWMProtocols(display, window, &deleteWindow, 1);
    // Selected before the window is mapped, so that the first Expose is not missed.
    XSelectInput(display, window,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask |
                     KeyReleaseMask | StructureNotifyMask);
    XMapRaised(display, window);

    cairo_surface_t* surface = cairo_xlib_surface_create(
        display, window, DefaultVisual(display, screen), Layout::kWidth, height);
    cairo_t* cr = cairo_create(surface);
    bool pressed = false;
    bool open = true;
    bool destroyed = false;
    bool keyDown = false;
    while (open) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
            case Expose:
                // The count tells how many Expose events are still to follow; one full repaint at
                // the last covers them all.
                if (event.xexpose.count == 0) {
                    draw(cr, lines, height, pressed);
                }
                break;
            case ButtonPress:
                if (event.xbutton.button == Button1 &&
                    inButton(event.xbutton.x, event.xbutton.y, height)) {
                    pressed = true;
                    draw(cr, lines, height, pressed);
                }
                break;
            case ButtonRelease:
                if (event.xbutton.button == Button1 && pressed) {
                    // A release closes the window only inside the button and after a press that
                    // began there, so dragging off the button cancels the click.
                    open = !inButton(event.xbutton.x, event.xbutton.y, height);
                    pressed = false;
                    draw(cr, lines, height, pressed);
                }
                break;
            case KeyPress:
            case KeyRelease: {
                // Closed when the key comes up, so that its release finds the window still there.
                const KeySym sym = XLookupKeysym(&event.xkey, 0);
                const bool closes =
                    sym == XK_Return || sym == XK_KP_Enter || sym == XK_Escape || sym == XK_space;
                // Remembers that a closing key went down in this window. A release alone, as from
                // an Enter already held when the window appeared, does not close it.
                keyDown = closes && event.type == KeyPress ? true : keyDown;
                open = !(closes && keyDown && event.type == KeyRelease);
                break;
            }
            case ClientMessage:
                open = !(event.xclient.message_type == protocols &&
                         static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow);
                break;
            case DestroyNotify:
                // The window is already gone in this case, so the cleanup must not destroy it a
                // second time.
                destroyed = event.xdestroywindow.window == window;
                open = !destroyed;
                break;
            default:
                break;
        }
        XFlush(display);
    }
    // The cairo objects draw on the window through this display connection, so they go first and
    // the connection last.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (!destroyed) {
        XDestroyWindow(display, window);
    }
    XCloseDisplay(display);
    return true;
}

}  // namespace orvanta
