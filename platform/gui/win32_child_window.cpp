// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows: the frame's window is a child of the host's HWND. The host's message loop delivers
// its messages; mouse input is passed to the frame's event sink as the X11 window does on Linux,
// keys go on to the host's window, and the image is copied to the window with BitBlt.
#include <windows.h>
#include <windowsx.h>

#include "platform/gui/gdi_image.h"
#include "platform/gui/module_handle.h"
#include "platform/gui/platform_window.h"

namespace orvanta::gui {
namespace {

constexpr const char* kWindowClass = "OrvantaEditorFrame";

HINSTANCE windowModule() {
    void* module = moduleHandle();
    return module != nullptr ? static_cast<HINSTANCE>(module) : GetModuleHandleA(nullptr);
}

CButtonState modifierButtons() {
    CButtonState buttons = 0;
    if (GetKeyState(VK_SHIFT) < 0) {
        buttons |= kShift;
    }
    if (GetKeyState(VK_CONTROL) < 0) {
        buttons |= kControl;
    }
    if (GetKeyState(VK_MENU) < 0) {
        buttons |= kAlt;
    }
    return buttons;
}

CButtonState heldButtons(WPARAM state) {
    CButtonState buttons = modifierButtons();
    if ((state & MK_LBUTTON) != 0) {
        buttons |= kLButton;
    }
    if ((state & MK_MBUTTON) != 0) {
        buttons |= kMButton;
    }
    if ((state & MK_RBUTTON) != 0) {
        buttons |= kRButton;
    }
    return buttons;
}

class Win32ChildWindow final : public PlatformWindow {
  public:
    static std::unique_ptr<Win32ChildWindow> create(HWND parent, CCoord width, CCoord height) {
        if (parent == nullptr || !IsWindow(parent) || !registerClass()) {
            return nullptr;
        }
        std::unique_ptr<Win32ChildWindow> window(new Win32ChildWindow);
        window->hwnd_ =
            CreateWindowExA(0, kWindowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                            width, height, parent, nullptr, windowModule(), window.get());
        if (window->hwnd_ == nullptr) {
            return nullptr;
        }
        return window;
    }

    ~Win32ChildWindow() override {
        if (hwnd_ != nullptr) {
            SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
            DestroyWindow(hwnd_);
        }
        // The system keeps a DLL's classes after the DLL is unloaded: the last window of the
        // class takes it away (this fails while other editors of the DLL are open).
        UnregisterClassA(kWindowClass, windowModule());
    }

    void present(NativeImage image, const CRect& area) override {
        image_ = image;
        if (hwnd_ == nullptr || image == nullptr || area.isEmpty()) {
            return;
        }
        HDC dc = GetDC(hwnd_);
        if (dc != nullptr) {
            BitBlt(dc, area.left, area.top, area.width(), area.height(), image->dc, area.left,
                   area.top, SRCCOPY);
            ReleaseDC(hwnd_, dc);
        }
    }

    void dispatchEvents(WindowEventSink& sink) override {
        sink_ = &sink;
        // Messages the host's loop has not reached yet; the host may idle us from its own loop.
        MSG message;
        while (hwnd_ != nullptr && sink.acceptsEvents() &&
               PeekMessageA(&message, hwnd_, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    void* nativeHandle() const override { return hwnd_; }

  private:
    Win32ChildWindow() = default;

    static bool registerClass() {
        WNDCLASSA existing{};
        if (GetClassInfoA(windowModule(), kWindowClass, &existing)) {
            return true;
        }
        WNDCLASSA windowClass{};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &Win32ChildWindow::windowProc;
        windowClass.hInstance = windowModule();
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassA(&windowClass) != 0;
    }

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* window = reinterpret_cast<Win32ChildWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (window == nullptr) {
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
        // What the message sets off may close the editor: the frame, and this window with it,
        // live until the message is handled, and nothing of them is touched after.
        WindowEventSink* sink = window->sink_;
        if (sink != nullptr) {
            sink->retain();
        }
        LRESULT result = 0;
        const bool accepts = sink == nullptr || sink->acceptsEvents();
        if (!accepts || !window->handle(message, wParam, lParam, result)) {
            result = DefWindowProcA(hwnd, message, wParam, lParam);
        }
        if (sink != nullptr) {
            sink->release();
        }
        return result;
    }

    // True when the message was handled, with its answer in result (0 unless set).
    bool handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        const CPoint where(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        switch (message) {
            case WM_PAINT: {
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(hwnd_, &paint);
                const CRect area(paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right,
                                 paint.rcPaint.bottom);
                if (image_ != nullptr) {
                    BitBlt(dc, area.left, area.top, area.width(), area.height(), image_->dc,
                           area.left, area.top, SRCCOPY);
                }
                EndPaint(hwnd_, &paint);
                if (sink_ != nullptr) {
                    sink_->onExpose(area);
                }
                return true;
            }
            case WM_ERASEBKGND:
                return true;  // the image covers the whole window
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_MBUTTONDOWN:
            case WM_RBUTTONDOWN: {
                // The drag keeps the mouse; the keyboard stays the host's.
                SetCapture(hwnd_);
                const CButtonState button = message == WM_MBUTTONDOWN   ? kMButton
                                            : message == WM_RBUTTONDOWN ? kRButton
                                                                        : kLButton;
                if (sink_ != nullptr) {
                    sink_->onMouseDown(where, button | modifierButtons());
                }
                return true;
            }
            case WM_LBUTTONUP:
            case WM_MBUTTONUP:
            case WM_RBUTTONUP: {
                if ((wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) == 0) {
                    ReleaseCapture();
                }
                const CButtonState button = message == WM_MBUTTONUP   ? kMButton
                                            : message == WM_RBUTTONUP ? kRButton
                                                                      : kLButton;
                if (sink_ != nullptr) {
                    sink_->onMouseUp(where, button | modifierButtons());
                }
                return true;
            }
            case WM_MOUSEMOVE:
                if (sink_ != nullptr) {
                    sink_->onMouseMoved(where, heldButtons(wParam));
                }
                return true;
            case WM_MOUSEWHEEL: {
                // The wheel message carries screen coordinates; one notch is a delta of 120.
                POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ScreenToClient(hwnd_, &point);
                const float notches = GET_WHEEL_DELTA_WPARAM(wParam) / float{WHEEL_DELTA};
                if (sink_ != nullptr) {
                    sink_->onWheel(CPoint(point.x, point.y), notches, modifierButtons());
                }
                return true;
            }
            case WM_KEYDOWN:
            case WM_KEYUP:
            case WM_CHAR:
            case WM_SYSKEYDOWN:
            case WM_SYSKEYUP:
            case WM_SYSCHAR:
                // Keys belong to the host, which passes on those it wants us to have through
                // calls of its own; one that reaches this window goes on to the host's window.
                if (HWND parent = GetParent(hwnd_); parent != nullptr) {
                    result = SendMessageA(parent, message, wParam, lParam);
                    return true;
                }
                return false;
            case WM_DESTROY:
                hwnd_ = nullptr;
                return false;
            default:
                return false;
        }
    }

    HWND hwnd_ = nullptr;
    NativeImage image_ = nullptr;      // the image last shown, for repaints
    WindowEventSink* sink_ = nullptr;  // the frame, known from its first idle
};

}  // namespace

std::unique_ptr<PlatformWindow> createChildWindow(void* parentWindow, CCoord width, CCoord height,
                                                  KeySource keys) {
    // Only plug-in formats whose hosts pass keys on by calls are built for Windows.
    (void)keys;
    return Win32ChildWindow::create(static_cast<HWND>(parentWindow), width, height);
}

}  // namespace orvanta::gui
