// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/x11_host_window.h"

#include <X11/Xutil.h>

#include <cstdint>
#include <filesystem>

#include "platform/gui/native_image.h"

#ifndef ORVANTA_ARTIFACT_DIR
#error "ORVANTA_ARTIFACT_DIR must name the folder for test pictures"
#endif

namespace orvanta::test {

// Maps a plain window over a connection of its own and waits until the server reports it mapped,
// so that an editor can be put inside it at once. Screenshots are read back from the server and
// turned into cairo surfaces, which the pixel and PNG helpers then take. destroy() may come before
// the destructor: window_ becomes 0, and the destructor then only closes the connection.
HostWindow::HostWindow(int width, int height) : width_(width), height_(height) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        return;
    }
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                  BlackPixel(display_, screen), WhitePixel(display_, screen));
    // Must come before the mapping: a MapNotify sent before the events are selected would be lost,
    // and the loop below would wait forever.
    XSelectInput(display_, window_, StructureNotifyMask);
    XMapWindow(display_, window_);
    XEvent event;
    do {
        XNextEvent(display_, &event);
    } while (event.type != MapNotify);
}

HostWindow::~HostWindow() {
    if (display_ != nullptr) {
        destroy();
        XCloseDisplay(display_);
    }
}

// The pointer's value is the window id itself, so it must not be dereferenced.
void* HostWindow::handle() const {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_));
}

int HostWindow::childCount() const {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, window_, &root, &parent, &children, &count) == 0) {
        return -1;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return static_cast<int>(count);
}

void HostWindow::destroy() {
    if (window_ != 0) {
        XDestroyWindow(display_, window_);
        // Waits until the server has destroyed the window, so that other connections find it gone
        // once this returns.
        XSync(display_, False);
        window_ = 0;
    }
}

cairo_surface_t* HostWindow::screenshot() const {
    XSync(display_, False);
    XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(width_),
                              static_cast<unsigned>(height_), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // Scales one colour channel to 0..255 whatever the visual's layout. With a mask of
            // 0xF800 the shift is 11 and the mask becomes 31, so a channel value of 16 gives 16 *
            // 255 / 31 = 131, and 31 gives 255. A mask of 0 yields 0 and divides by 1.
            const auto channel = [&](unsigned long mask) {
                int shift = 0;
                while (mask != 0 && (mask & 1) == 0) {
                    mask >>= 1;
                    ++shift;
                }
                return static_cast<std::uint32_t>(((p >> shift) & mask) * 255 / (mask ? mask : 1));
            };
            row[x] = (channel(image->red_mask) << 16) | (channel(image->green_mask) << 8) |
                     channel(image->blue_mask);
        }
    }
    // The pixels were written behind cairo's back; it has to be told before it uses the surface.
    cairo_surface_mark_dirty(surface);
    XDestroyImage(image);
    return surface;
}

CColor pixelOf(cairo_surface_t* image, int x, int y) {
    return gui::imagePixel(image, x, y);
}

std::string saveArtifact(cairo_surface_t* image, const std::string& name) {
    const std::filesystem::path folder(ORVANTA_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    gui::saveImageAsPng(image, path.c_str());
    return path;
}

}  // namespace orvanta::test
