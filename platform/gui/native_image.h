// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The image a frame draws into and a bitmap is kept in: 32 bits per pixel, red, green and blue
// in bytes 2, 1 and 0. A cairo image surface on Linux, a GDI DIB section on Windows.
#pragma once

#include "platform/gui/gui_types.h"

#if defined(_WIN32)
namespace orvanta::gui {
struct GdiImage;
}
using NativeImage = orvanta::gui::GdiImage*;
#else
#include <cairo.h>
using NativeImage = cairo_surface_t*;
#endif

namespace orvanta::gui {

// An opaque image of the given size; null when it cannot be made.
NativeImage createImage(CCoord width, CCoord height);
void destroyImage(NativeImage image);
// Ends a run of drawing, so that the pixels can be read and shown.
void finishDrawing(NativeImage image);
// Black outside the image.
CColor imagePixel(NativeImage image, CCoord x, CCoord y);
bool saveImageAsPng(NativeImage image, const char* path);

}  // namespace orvanta::gui
