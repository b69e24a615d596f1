// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/bitmap.h"

#include "platform/gui/bitmap_resources.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/image_decoder.h"

namespace {

// A cairo image of the decoded pixels; keyed turns white into fully transparent pixels.
cairo_surface_t* makeSurface(const orvanta::gui::RgbImage& image, bool keyed) {
    cairo_surface_t* surface = cairo_image_surface_create(
        keyed ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, image.width, image.height);
    // Cairo returns a surface object even when creation fails, so the status decides, and the
    // failed object is still released.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Writing pixels directly needs this flush before and the mark_dirty after, or cairo may work
    // from stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        // Cairo's rows are stride bytes apart, which may exceed the pixel width, while the decoded
        // pixels are packed three bytes each: in a 10-wide image, pixel (2, 1) starts at byte 36.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* rgb =
                &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
            // Only exact white is keyed out; 255, 255, 254 stays opaque.
            const bool white = rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
            if (keyed && white) {
                row[x] = 0;  // premultiplied: transparent is all zero
            } else {
                // Red 18, green 52, blue 86 gives 0xff123456.
                row[x] = 0xff000000u | (std::uint32_t{rgb[0]} << 16) |
                         (std::uint32_t{rgb[1]} << 8) | rgb[2];
            }
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

CBitmap::CBitmap(int resourceId) {
    const orvanta::gui::BitmapResource* resource = orvanta::gui::findBitmapResource(resourceId);
    orvanta::gui::RgbImage image;
    if (resource == nullptr || !orvanta::gui::decodeImage(resource->data, resource->size, image)) {
        return;
    }
    opaque_ = makeSurface(image, false);
    keyed_ = makeSurface(image, true);
    // The bitmap keeps both surfaces or neither. Destroying a null surface does nothing, so the
    // one that failed needs no check.
    if (opaque_ == nullptr || keyed_ == nullptr) {
        cairo_surface_destroy(opaque_);
        cairo_surface_destroy(keyed_);
        opaque_ = nullptr;
        keyed_ = nullptr;
        return;
    }
    width_ = image.width;
    height_ = image.height;
}

CBitmap::~CBitmap() {
    cairo_surface_destroy(opaque_);
    cairo_surface_destroy(keyed_);
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, CPoint offset) const {
    paint(context, opaque_, dest, offset);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& dest, CPoint offset) const {
    paint(context, keyed_, dest, offset);
}

// At a scale above 1 every bitmap pixel becomes a block of whole image pixels (nearest
// neighbour): the pictures are made of axis-aligned rectangles only, so this is the picture
// drawn afresh at the scale, with nothing blurred.
void CBitmap::paint(CDrawContext* context, cairo_surface_t* source, const CRect& dest,
                    CPoint offset) const {
    if (context == nullptr || source == nullptr || dest.isEmpty()) {
        return;
    }
    cairo_t* cr = context->cairo();
    const double scale = context->scale();
    const CRect area = context->toDevice(dest);
    cairo_save(cr);
    cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
    cairo_clip(cr);
    // The shift comes before the scaling, so the offset is multiplied by hand. With area.left 20,
    // offset.x 5 and scale 2 the bitmap starts at 10, and its column 5 meets the area's edge at
    // 20.
    cairo_translate(cr, area.left - offset.x * scale, area.top - offset.y * scale);
    cairo_scale(cr, scale, scale);
    // Cairo fixes a source to the transform in force when it is set, so this must follow the
    // translate and scale.
    cairo_set_source_surface(cr, source, 0, 0);
    // The filter belongs to the pattern the previous call created, so it is set anew for each
    // paint.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

CColor CBitmap::pixel(CCoord x, CCoord y) const {
    if (opaque_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return kBlackCColor;
    }
    const unsigned char* data = cairo_image_surface_get_data(opaque_);
    const int stride = cairo_image_surface_get_stride(opaque_);
    // Read from the opaque surface, so a pixel that drawTransparent leaves out still answers
    // white.
    const std::uint32_t p =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p), 255};
}
