// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows: a bitmap is a BITMAP resource of the plug-in DLL, loaded by number with the DLL's
// module handle and kept as a 32-bit image; white pixels are keyed out with TransparentBlt.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/gdi_image.h"
#include "platform/gui/module_handle.h"

namespace {

// The plug-in DLL; a program that carries the resources itself (a test) has no stored handle.
HMODULE resourceModule() {
    void* module = orvanta::gui::moduleHandle();
    return module != nullptr ? static_cast<HMODULE>(module) : GetModuleHandleA(nullptr);
}

// At a scale above 1 every bitmap pixel becomes a block of whole pixels (nearest neighbour):
// the pictures are made of axis-aligned rectangles only, so this is the picture drawn afresh
// at the scale, with nothing blurred.
void paint(CDrawContext* context, NativeImage source, const CRect& dest, CPoint offset,
           bool keyed) {
    if (context == nullptr || source == nullptr || dest.isEmpty() ||
        context->deviceContext() == nullptr) {
        return;
    }
    // The part of the bitmap that lands inside dest.
    const int width = std::min<int>(dest.width(), source->width - offset.x);
    const int height = std::min<int>(dest.height(), source->height - offset.y);
    if (width <= 0 || height <= 0 || offset.x < 0 || offset.y < 0) {
        return;
    }
    HDC target = static_cast<HDC>(context->deviceContext());
    const CRect area =
        context->toDevice(CRect(dest.left, dest.top, dest.left + width, dest.top + height));
    if (context->scale() == 1.0) {
        if (keyed) {
            TransparentBlt(target, area.left, area.top, width, height, source->dc, offset.x,
                           offset.y, width, height, RGB(255, 255, 255));
        } else {
            BitBlt(target, area.left, area.top, width, height, source->dc, offset.x, offset.y,
                   SRCCOPY);
        }
        return;
    }
    const int oldMode = SetStretchBltMode(target, COLORONCOLOR);
    if (keyed) {
        TransparentBlt(target, area.left, area.top, area.width(), area.height(), source->dc,
                       offset.x, offset.y, width, height, RGB(255, 255, 255));
    } else {
        StretchBlt(target, area.left, area.top, area.width(), area.height(), source->dc, offset.x,
                   offset.y, width, height, SRCCOPY);
    }
    SetStretchBltMode(target, oldMode);
}

}  // namespace

CBitmap::CBitmap(int resourceId) {
    HBITMAP loaded = static_cast<HBITMAP>(LoadImageA(resourceModule(), MAKEINTRESOURCEA(resourceId),
                                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (loaded == nullptr) {
        return;
    }
    BITMAP info{};
    if (GetObjectA(loaded, sizeof info, &info) != 0) {
        opaque_ = orvanta::gui::createImage(info.bmWidth, std::abs(info.bmHeight));
    }
    if (opaque_ != nullptr) {
        // Palette pixels become 32-bit ones: copy through a device context holding the bitmap.
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(source, loaded);
        BitBlt(opaque_->dc, 0, 0, opaque_->width, opaque_->height, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        GdiFlush();
        width_ = opaque_->width;
        height_ = opaque_->height;
    }
    DeleteObject(loaded);
}

CBitmap::~CBitmap() {
    orvanta::gui::destroyImage(opaque_);
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, CPoint offset) const {
    paint(context, opaque_, dest, offset, false);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& dest, CPoint offset) const {
    paint(context, opaque_, dest, offset, true);
}

CColor CBitmap::pixel(CCoord x, CCoord y) const {
    return orvanta::gui::imagePixel(opaque_, x, y);
}
