// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/win32_host_window.h"

#include "platform/gui/gdi_image.h"

namespace orvanta::test {
namespace {

// Opens a frameless window and reads back what happens to it: key presses, child windows and the
// pixels on the screen. Posted key presses wait in the queue until pumpMessages dispatches them to
// hostProc, so a test pumps before it looks at keys(). hostProc is a plain function with no object
// to write to, so the presses go to one list that the host windows of a program share.
constexpr const char* kHostClass = "OrvantaTestHost";

// Key presses of the host windows; one at a time in a test program.
std::vector<WPARAM> receivedKeys;

LRESULT CALLBACK hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        receivedKeys.push_back(wParam);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

Win32HostWindow::Win32HostWindow(int width, int height, int left, int top)
    : width_(width), height_(height) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = hostProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kHostClass;
    // For a second host window the class exists already and this call fails, which does no harm:
    // the window is created from the first registration.
    RegisterClassA(&windowClass);
    // A popup has no frame, so its inside is the whole window.
    hwnd_ = CreateWindowExA(0, kHostClass, "host", WS_POPUP | WS_VISIBLE, left, top, width, height,
                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (hwnd_ != nullptr) {
        UpdateWindow(hwnd_);
        pumpMessages();
    }
}

Win32HostWindow::~Win32HostWindow() {
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
        pumpMessages();
    }
}

int Win32HostWindow::childCount() const {
    int count = 0;
    // Walks the direct children from the top of the Z order down; windows nested deeper are not
    // counted.
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        ++count;
    }
    return count;
}

void Win32HostWindow::pumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

POINT Win32HostWindow::toScreen(int x, int y) const {
    POINT point{x, y};
    ClientToScreen(hwnd_, &point);
    return point;
}

NativeImage Win32HostWindow::screenshot() const {
    NativeImage image = gui::createImage(width_, height_);
    if (image == nullptr) {
        return nullptr;
    }
    // The copy is taken from the screen, so visible child windows are in it, and the corner of the
    // inside must be given in screen coordinates.
    const POINT origin = toScreen(0, 0);
    HDC screen = GetDC(nullptr);
    BitBlt(image->dc, 0, 0, width_, height_, screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    gui::finishDrawing(image);
    return image;
}

const std::vector<WPARAM>& Win32HostWindow::keys() const {
    return receivedKeys;
}

// The list outlives a window, so presses of an earlier one stay in it until this call.
void Win32HostWindow::clearKeys() {
    receivedKeys.clear();
}

CColor pixelOf(NativeImage image, int x, int y) {
    return gui::imagePixel(image, x, y);
}

std::string saveArtifact(NativeImage image, const std::string& name) {
    CreateDirectoryA(ORVANTA_ARTIFACT_DIR, nullptr);
    const std::string path = std::string(ORVANTA_ARTIFACT_DIR) + "/" + name;
    gui::saveImageAsPng(image, path.c_str());
    return path;
}

}  // namespace orvanta::test
