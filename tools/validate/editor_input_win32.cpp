// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <windows.h>

#include "tools/validate/editor_input.h"
#include "tools/validate/top_window.h"

namespace orvanta::validate {

// The count of keys is not kept here but at file level, because the window procedure is a plain
// function that gets no EditorInput.
struct EditorInput::Native {
    HWND window;
};

namespace {

constexpr const char* kWindowClass = "OrvantaValidateInputHost";

// Key presses that reached the host window; one host window per check process.
int keysReceived = 0;

// Windows sends key messages to the window with the focus, so a key typed while the editor has it
// does not pass through here unless the editor forwards it. Key presses still go on to the default
// handling after the count.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        ++keysReceived;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The deepest visible child window at (x, y) of the host window, and the point in its
// client coordinates.
HWND targetAt(HWND host, int x, int y, POINT& local) {
    POINT screen{x, y};
    ClientToScreen(host, &screen);
    HWND current = host;
    // ChildWindowFromPointEx looks at direct children and wants the point in the parent's client
    // coordinates. Each pass therefore converts the screen point afresh for the current window and
    // goes down one level, at most 16.
    for (int depth = 0; depth < 16; ++depth) {
        POINT point = screen;
        ScreenToClient(current, &point);
        HWND child = ChildWindowFromPointEx(current, point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
        // Null means the point is outside the current window, and the window itself means that no
        // child lies there; both end the descent.
        if (child == nullptr || child == current) {
            break;
        }
        current = child;
    }
    // A point over bare host window has no editor window under it, so nothing is posted and the
    // caller gets false.
    if (current == host) {
        return nullptr;
    }
    local = screen;
    ScreenToClient(current, &local);
    return current;
}

bool post(HWND host, UINT message, WPARAM wParam, int x, int y) {
    POINT local{};
    HWND target = targetAt(host, x, y, local);
    if (target == nullptr) {
        return false;
    }
    LPARAM lParam = MAKELPARAM(local.x, local.y);
    // A wheel message carries screen coordinates, while button and move messages carry those of
    // the target's client area.
    if (message == WM_MOUSEWHEEL) {
        POINT screen{x, y};
        ClientToScreen(host, &screen);
        lParam = MAKELPARAM(screen.x, screen.y);
    }
    // True means the message was queued, not that the editor has handled it; that happens when
    // messages are next pumped.
    return PostMessageA(target, message, wParam, lParam) != 0;
}

}  // namespace

EditorInput::EditorInput(std::unique_ptr<Native> native) : native_(std::move(native)) {}

std::unique_ptr<EditorInput> EditorInput::open(int width, int height) {
    const HWND window = openTopWindow(width, height, kWindowClass, windowProc);
    if (window == nullptr) {
        return nullptr;
    }
    SetForegroundWindow(window);
    SetFocus(window);
    pumpTopWindowMessages();
    return std::unique_ptr<EditorInput>(
        new EditorInput(std::unique_ptr<Native>(new Native{window})));
}

EditorInput::~EditorInput() {
    DestroyWindow(native_->window);
    pumpTopWindowMessages();
}

void* EditorInput::parentPointer() const {
    return native_->window;
}

void EditorInput::pump() {
    pumpTopWindowMessages();
}

void EditorInput::click(int x, int y) {
    POINT screen{x, y};
    ClientToScreen(native_->window, &screen);
    SetCursorPos(screen.x, screen.y);
    // These events carry no position and act where the cursor is, which is why SetCursorPos comes
    // first.
    INPUT buttons[2] = {};
    buttons[0].type = INPUT_MOUSE;
    buttons[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    buttons[1].type = INPUT_MOUSE;
    buttons[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, buttons, sizeof(INPUT));
}

void EditorInput::typeKey() {
    // The pointer away from the editor, in the screen's far corner.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    INPUT keys[2] = {};
    keys[0].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = 'B';
    // The second entry is the same key going up; without it the system would go on taking the key
    // as held down.
    keys[1] = keys[0];
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

int EditorInput::keysReceived() const {
    // The qualifier is needed: inside this method the plain name means the method itself, not the
    // file's counter.
    return validate::keysReceived;
}

bool EditorInput::hostHasFocus() const {
    // GetFocus reports the focus of the calling thread's message queue, so this must run on the
    // thread that made the window.
    return GetFocus() == native_->window;
}

bool EditorInput::editorHasFocus() const {
    HWND focus = GetFocus();
    // IsChild accepts descendants at any depth but not the host window itself, so this and
    // hostHasFocus are not both true for the same focus.
    return focus != nullptr && IsChild(native_->window, focus);
}

void EditorInput::focusHost() {
    SetFocus(native_->window);
}

bool EditorInput::press(int x, int y) {
    return post(native_->window, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
}

bool EditorInput::drag(int x, int y) {
    return post(native_->window, WM_MOUSEMOVE, MK_LBUTTON, x, y);
}

bool EditorInput::release(int x, int y) {
    return post(native_->window, WM_LBUTTONUP, 0, x, y);
}

bool EditorInput::wheelUp(int x, int y) {
    // The high word is the turn, one positive notch for up; the low word says that no button or
    // modifier key is held.
    return post(native_->window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), x, y);
}

}  // namespace orvanta::validate
