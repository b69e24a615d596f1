// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A bitmap loaded from the plug-in library's resources by number. White is its transparent
// colour: drawn transparently, its white pixels leave what lies below untouched.
#pragma once

#include "platform/gui/gui_types.h"
#include "platform/gui/native_image.h"
#include "platform/gui/reference_counted.h"

class CDrawContext;

class CBitmap : public CBaseObject {
  public:
    explicit CBitmap(int resourceId);
    ~CBitmap() override;

    // False when the resource is missing or cannot be decoded; such a bitmap draws nothing.
    bool isLoaded() const { return opaque_ != nullptr; }
    CCoord getWidth() const { return width_; }
    CCoord getHeight() const { return height_; }

    // Draws the part of the bitmap starting at offset into dest, clipped to dest.
    void draw(CDrawContext* context, const CRect& dest, CPoint offset = {}) const;
    void drawTransparent(CDrawContext* context, const CRect& dest, CPoint offset = {}) const;

    // The colour of one pixel as stored (for tests); black outside the bitmap.
    CColor pixel(CCoord x, CCoord y) const;

  private:
#if !defined(_WIN32)
    void paint(CDrawContext* context, cairo_surface_t* source, const CRect& dest,
               CPoint offset) const;
#endif

    CCoord width_ = 0;
    CCoord height_ = 0;
    NativeImage opaque_ = nullptr;  // every pixel drawn
#if !defined(_WIN32)
    cairo_surface_t* keyed_ = nullptr;  // white pixels fully transparent
#endif
};
