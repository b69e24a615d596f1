// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/gdi_image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <vector>

#include "platform/gui/native_image.h"

namespace orvanta::gui {

// Builds, reads and frees images backed by a DIB section that is selected into its own memory
// device context. GDI draws through the context while the pixel readers go straight to the same
// memory, so each reader flushes GDI's batched calls first. createImage hands ownership to the
// caller, who gives it back through destroyImage. A size of zero or less, or a failed GDI call,
// yields null.
NativeImage createImage(CCoord width, CCoord height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    auto* image = new GdiImage;
    void* bits = nullptr;
    image->dc = CreateCompatibleDC(nullptr);
    image->bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (image->dc == nullptr || image->bitmap == nullptr || bits == nullptr) {
        // A half-built image can go through the normal cleanup, because its fields start as null
        // and destroyImage skips those that were not filled.
        destroyImage(image);
        return nullptr;
    }
    image->oldBitmap = SelectObject(image->dc, image->bitmap);
    image->pixels = static_cast<std::uint32_t*>(bits);
    image->width = width;
    image->height = height;
    return image;
}

void destroyImage(NativeImage image) {
    if (image == nullptr) {
        return;
    }
    if (image->dc != nullptr) {
        if (image->oldBitmap != nullptr) {
            // GDI does not delete a bitmap that is still selected into a context, so the original
            // one goes back in before both are freed.
            SelectObject(image->dc, image->oldBitmap);
        }
        DeleteDC(image->dc);
    }
    if (image->bitmap != nullptr) {
        DeleteObject(image->bitmap);
    }
    delete image;
}

void finishDrawing(NativeImage) {
    GdiFlush();
}

CColor imagePixel(NativeImage image, CCoord x, CCoord y) {
    if (image == nullptr || x < 0 || y < 0 || x >= image->width || y >= image->height) {
        return kBlackCColor;
    }
    GdiFlush();
    // Rows carry no padding, so the index is y * width + x: in an image 100 wide, x 3 and y 2 give
    // 203. A pixel 0x00FF8000 then splits into red 255, green 128, blue 0.
    const std::uint32_t p = image->pixels[static_cast<std::size_t>(y) * image->width + x];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p), 255};
}

bool saveImageAsPng(NativeImage image, const char* path) {
    if (image == nullptr || path == nullptr) {
        return false;
    }
    GdiFlush();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(image->width) * image->height * 3);
    for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
        const std::uint32_t p = image->pixels[i];
        rgb[i * 3] = static_cast<unsigned char>(p >> 16);
        rgb[i * 3 + 1] = static_cast<unsigned char>(p >> 8);
        rgb[i * 3 + 2] = static_cast<unsigned char>(p);
    }
    return stbi_write_png(path, image->width, image->height, 3, rgb.data(), image->width * 3) != 0;
}

}  // namespace orvanta::gui
