// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <windows.h>

#include "tools/validate/host_window.h"
#include "tools/validate/top_window.h"

namespace orvanta::validate {
namespace {

constexpr const char* kWindowClass = "OrvantaValidateHost";

// Default handling for every message, which means that WM_CLOSE destroys the window.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// What the header keeps opaque, so that it needs no windows.h. The handle belongs to the
// HostWindow, whose destructor destroys it.
struct HostWindow::Native {
    HWND window;
};

HostWindow::HostWindow(std::unique_ptr<Native> native) : native_(std::move(native)) {}

std::unique_ptr<HostWindow> HostWindow::open(int width, int height) {
    const HWND window = openTopWindow(width, height, kWindowClass, windowProc);
    if (window == nullptr) {
        return nullptr;
    }
    pumpTopWindowMessages();
    return std::unique_ptr<HostWindow>(new HostWindow(std::unique_ptr<Native>(new Native{window})));
}

HostWindow::~HostWindow() {
    // Windows destroys a window only on the thread that created it, so a HostWindow must end on
    // the thread that opened it.
    DestroyWindow(native_->window);
    pumpTopWindowMessages();
}

void* HostWindow::parentPointer() const {
    return native_->window;
}

void HostWindow::drainEvents() {
    pumpTopWindowMessages();
}

}  // namespace orvanta::validate
