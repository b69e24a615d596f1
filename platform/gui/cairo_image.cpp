// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstdint>

#include "platform/gui/native_image.h"

namespace orvanta::gui {

NativeImage createImage(CCoord width, CCoord height) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

void destroyImage(NativeImage image) {
    if (image != nullptr) {
        cairo_surface_destroy(image);
    }
}

void finishDrawing(NativeImage image) {
    cairo_surface_flush(image);
}

CColor imagePixel(NativeImage image, CCoord x, CCoord y) {
    if (image == nullptr || x < 0 || y < 0 || x >= cairo_image_surface_get_width(image) ||
        y >= cairo_image_surface_get_height(image)) {
        return kBlackCColor;
    }
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const std::uint32_t p =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p), 255};
}

bool saveImageAsPng(NativeImage image, const char* path) {
    return image != nullptr && cairo_surface_write_to_png(image, path) == CAIRO_STATUS_SUCCESS;
}

}  // namespace orvanta::gui
