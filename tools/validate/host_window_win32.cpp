#include <windows.h>

#include "tools/validate/host_window.h"

namespace orvanta::validate {
namespace {

constexpr const char* kWindowClass = "OrvantaValidateHost";

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

void pumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

struct HostWindow::Native {
    HWND window;
};

HostWindow::HostWindow(std::unique_ptr<Native> native) : native_(std::move(native)) {}

std::unique_ptr<HostWindow> HostWindow::open(int width, int height) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kWindowClass;
    // A second window of this process finds the class already there.
    RegisterClassA(&windowClass);
    // A popup has no frame, so its inside is the editor's size.
    const HWND window = CreateWindowExA(0, kWindowClass, "orvanta-validate", WS_POPUP | WS_VISIBLE,
                                        0, 0, width > 0 ? width : 1, height > 0 ? height : 1,
                                        nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    UpdateWindow(window);
    pumpMessages();
    return std::unique_ptr<HostWindow>(new HostWindow(std::unique_ptr<Native>(new Native{window})));
}

HostWindow::~HostWindow() {
    DestroyWindow(native_->window);
    pumpMessages();
}

void* HostWindow::parentPointer() const {
    return native_->window;
}

void HostWindow::drainEvents() {
    pumpMessages();
}

}  // namespace orvanta::validate
