// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>

#include "tools/validate/editor_input.h"
#include "tools/validate/top_window.h"

namespace orvanta::validate {

// The window id has meaning on this display connection, so the two are kept together and handed
// back together to closeTopWindow.
struct EditorInput::Native {
    Display* display;
    Window window;
    int keys = 0;
};

namespace {

// The deepest window at (x, y) of the host window, and the point in its coordinates.
bool targetAt(Display* display, Window host, int x, int y, Window& target, int& tx, int& ty) {
    Window current = host;
    tx = x;
    ty = y;
    // Each pass asks for the child of current under the point, translating from the host's x and y
    // again so that no offsets add up. With a child placed at (10, 20) and the point (50, 60), the
    // second pass gives (40, 40).
    for (int depth = 0; depth < 16; ++depth) {
        Window child = 0;
        int cx = 0;
        int cy = 0;
        if (!XTranslateCoordinates(display, host, current, x, y, &cx, &cy, &child)) {
            return false;
        }
        tx = cx;
        ty = cy;
        if (child == 0) {
            break;
        }
        current = child;
    }
    if (current == host) {
        return false;
    }
    // The point in the coordinates of the deepest window itself.
    Window ignored = 0;
    // After a break, tx and ty already fit current. When the 16 passes run out, current is one
    // window deeper than they are, and this call brings them in line.
    XTranslateCoordinates(display, host, current, x, y, &tx, &ty, &ignored);
    target = current;
    return true;
}

bool sendButton(EditorInput::Native& n, int type, unsigned int button, unsigned int state, int x,
                int y) {
    Window target = 0;
    int tx = 0;
    int ty = 0;
    if (!targetAt(n.display, n.window, x, y, target, tx, ty)) {
        return false;
    }
    XEvent event{};
    // The server hands a sent event to clients that selected one of the types in this mask on the
    // target. Since propagation is on, it tries the ancestors when none did.
    const long mask = type == ButtonPress     ? ButtonPressMask
                      : type == ButtonRelease ? ButtonReleaseMask
                                              : PointerMotionMask | ButtonMotionMask;
    // Motion and button events share these fields.
    const auto fill = [&](auto& e) {
        e.type = type;
        e.display = n.display;
        e.window = target;
        e.root = DefaultRootWindow(n.display);
        e.x = tx;
        e.y = ty;
        e.x_root = x;
        e.y_root = y;
        e.state = state;
        e.same_screen = True;
    };
    if (type == MotionNotify) {
        fill(event.xmotion);
    } else {
        fill(event.xbutton);
        event.xbutton.button = button;
    }
    XSendEvent(n.display, target, True, mask, &event);
    // The flush sends the request off without waiting for an answer, so true does not mean that
    // the editor has seen the event.
    XFlush(n.display);
    return true;
}

}  // namespace

EditorInput::EditorInput(std::unique_ptr<Native> native) : native_(std::move(native)) {}

std::unique_ptr<EditorInput> EditorInput::open(int width, int height) {
    const TopWindow top =
        openTopWindow(width, height, StructureNotifyMask | ExposureMask | KeyPressMask);
    if (top.display == nullptr) {
        return nullptr;
    }
    Display* display = top.display;
    const Window window = top.window;
    XEvent event;
    // The server refuses the focus to a window that is not viewable, and Xlib's default handler
    // ends the process on such an error. So this blocks until the window is mapped, dropping the
    // events that come before.
    do {
        XNextEvent(display, &event);
    } while (event.type != MapNotify);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    return std::unique_ptr<EditorInput>(
        new EditorInput(std::unique_ptr<Native>(new Native{display, window, 0})));
}

EditorInput::~EditorInput() {
    closeTopWindow({native_->display, native_->window});
}

void* EditorInput::parentPointer() const {
    // An X window is an integer id, not an address; it is widened and carried in the pointer,
    // which must not be dereferenced.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(native_->window));
}

void EditorInput::pump() {
    // XPending does not block, and XNextEvent is called just when an event is waiting, so pump
    // returns once the queue is empty.
    while (XPending(native_->display) > 0) {
        XEvent event;
        XNextEvent(native_->display, &event);
        if (event.type == KeyPress) {
            ++native_->keys;
        }
    }
}

void EditorInput::click(int x, int y) {
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // XTest moves the real pointer in root window coordinates, so the host window's point is
    // translated first.
    XTranslateCoordinates(native_->display, native_->window, DefaultRootWindow(native_->display), x,
                          y, &rootX, &rootY, &child);
    // The -1 stands for the screen the pointer is on now. The button events carry no position and
    // land where this motion put the pointer.
    XTestFakeMotionEvent(native_->display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(native_->display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(native_->display, Button1, False, CurrentTime);
    XSync(native_->display, False);
}

void EditorInput::typeKey() {
    // The pointer away from the editor, in the screen's far corner.
    Screen* screen = DefaultScreenOfDisplay(native_->display);
    XTestFakeMotionEvent(native_->display, -1, WidthOfScreen(screen) - 1,
                         HeightOfScreen(screen) - 1, CurrentTime);
    // XTest takes a keycode, which depends on the keyboard mapping of the server, so it is looked
    // up from the symbol.
    const KeyCode code = XKeysymToKeycode(native_->display, XK_b);
    XTestFakeKeyEvent(native_->display, code, True, CurrentTime);
    XTestFakeKeyEvent(native_->display, code, False, CurrentTime);
    XSync(native_->display, False);
}

int EditorInput::keysReceived() const {
    return native_->keys;
}

bool EditorInput::hostHasFocus() const {
    XSync(native_->display, False);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(native_->display, &focus, &revert);
    return focus == native_->window;
}

bool EditorInput::editorHasFocus() const {
    XSync(native_->display, False);
    Window focus = 0;
    int revert = 0;
    // The answer can be None or PointerRoot, which are not windows to query; the loop below ends
    // at either and the result is false.
    XGetInputFocus(native_->display, &focus, &revert);
    // Up from the focus window: inside the host's window, but not the host's window itself.
    for (Window current = focus; current != 0 && current != PointerRoot;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(native_->display, current, &root, &parent, &children, &count)) {
            return false;
        }
        // Xlib allocates the list of children on each query, so it is freed on each pass although
        // just the parent is used.
        if (children != nullptr) {
            XFree(children);
        }
        // With the focus on a field inside the editor's window, the first pass finds the editor as
        // parent and climbs, and the second finds the host and answers true. With the focus on the
        // host itself, the climb passes its own ancestors up to the root and answers false.
        if (parent == native_->window) {
            return true;
        }
        if (parent == root) {
            return false;
        }
        current = parent;
    }
    return false;
}

void EditorInput::focusHost() {
    XSetInputFocus(native_->display, native_->window, RevertToParent, CurrentTime);
    XSync(native_->display, False);
}

bool EditorInput::press(int x, int y) {
    // The state field tells which buttons were down just before the event: none for a press, the
    // left one for a drag or release.
    return sendButton(*native_, ButtonPress, Button1, 0, x, y);
}

bool EditorInput::drag(int x, int y) {
    return sendButton(*native_, MotionNotify, 0, Button1Mask, x, y);
}

bool EditorInput::release(int x, int y) {
    return sendButton(*native_, ButtonRelease, Button1, Button1Mask, x, y);
}

bool EditorInput::wheelUp(int x, int y) {
    // X reports a wheel notch up as a press and release of button 4. If the press finds no editor
    // window, the release is not sent.
    return sendButton(*native_, ButtonPress, Button4, 0, x, y) &&
           sendButton(*native_, ButtonRelease, Button4, Button4Mask, x, y);
}

}  // namespace orvanta::validate
