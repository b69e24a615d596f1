// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Drawing on an image in layout coordinates: filled and framed rectangles, text in one of the
// toolkit's fonts, bitmaps. Every drawing call is clipped to the current clip rectangle. At a
// scale above 1 each layout pixel covers scale x scale pixels of the image: edges land on the
// nearest pixel, text is drawn at the scaled size, lines are the scale's width. Cairo draws on
// Linux, GDI on Windows.
#pragma once

#include "platform/gui/font.h"
#include "platform/gui/gui_types.h"
#include "platform/gui/native_image.h"

class CBitmap;

class CDrawContext {
  public:
    explicit CDrawContext(NativeImage target, double scale = 1.0);
    ~CDrawContext();

    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    bool isValid() const;
    double scale() const { return scale_; }
    // A layout rectangle in the image's pixels.
    CRect toDevice(const CRect& rect) const;

    void setFillColor(CColor color) { fillColor_ = color; }
    void setFrameColor(CColor color) { frameColor_ = color; }
    void setFontColor(CColor color) { fontColor_ = color; }
    void setFont(const CFontDesc& font);

    void setClipRect(const CRect& clip);
    void resetClipRect();

    void fillRect(const CRect& rect);
    // A one-pixel line along the inside of rect.
    void drawRect(const CRect& rect);
    // One line of text, centred vertically in rect, from its left or right edge or centred.
    // A text whose ink is wider than rect is drawn at the largest smaller size at which it
    // fits (not below 8 pixels), and clipped to rect.
    void drawString(const char* text, const CRect& rect, CHoriTxtAlign align);
    // Width of text in the current font, in the image's pixels.
    double getStringWidth(const char* text);

#if defined(_WIN32)
    // The GDI device context (an HDC) that draws on the target image.
    void* deviceContext() const {
        return dc_;
    }
#else
    cairo_t* cairo() const {
        return cr_;
    }
#endif

  private:
#if defined(_WIN32)
    int inkWidth(const char* text, int advance);

    void* dc_ = nullptr;
    void* font_ = nullptr;     // HFONT
    void* oldFont_ = nullptr;  // the device context's font before ours
    int savedState_ = 0;       // SaveDC level of the clip rectangle, 0 when unclipped
    CFontDesc fontDesc_ = kNormalFontSmall;
#else
    void useColor(CColor color);
    double inkWidth(const char* text);

    cairo_t* cr_;
#endif
    double scale_ = 1.0;
    int lineWidth_ = 1;  // pixels of a framed rectangle's line
    int fontSize_ = 0;
    CColor fillColor_ = kWhiteCColor;
    CColor frameColor_ = kBlackCColor;
    CColor fontColor_ = kWhiteCColor;
    CRect clip_;
    bool clipped_ = false;
};
