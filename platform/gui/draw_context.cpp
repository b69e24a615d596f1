// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/draw_context.h"

#include <cmath>

#include "platform/gui/ui_scale.h"

namespace {

// A text wider than its rectangle is drawn smaller, down to this size, before it is clipped.
constexpr int kSmallestFontSize = 8;

}  // namespace

CDrawContext::CDrawContext(cairo_surface_t* target, double scale)
    : cr_(cairo_create(target)),
      scale_(orvanta::gui::clampScale(scale)),
      lineWidth_(std::max(1, static_cast<int>(std::lround(scale_)))) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr_, 1.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
    setFont(kNormalFontSmall);
}

CDrawContext::~CDrawContext() {
    cairo_destroy(cr_);
}

bool CDrawContext::isValid() const {
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

CRect CDrawContext::toDevice(const CRect& rect) const {
    return orvanta::gui::toDevice(rect, scale_);
}

void CDrawContext::setFont(const CFontDesc& font) {
    cairo_select_font_face(
        cr_, font.name,
        (font.style & kItalicFace) != 0 ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
        (font.style & kBoldFace) != 0 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, font.size * scale_);
    fontSize_ = font.size;
}

void CDrawContext::setClipRect(const CRect& clip) {
    resetClipRect();
    cairo_save(cr_);
    const CRect area = toDevice(clip);
    cairo_rectangle(cr_, area.left, area.top, area.width(), area.height());
    cairo_clip(cr_);
    clip_ = clip;
    clipped_ = true;
}

void CDrawContext::resetClipRect() {
    if (clipped_) {
        cairo_restore(cr_);
        clipped_ = false;
    }
}

void CDrawContext::useColor(CColor color) {
    cairo_set_source_rgba(cr_, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                          color.alpha / 255.0);
}

void CDrawContext::fillRect(const CRect& rect) {
    if (rect.isEmpty()) {
        return;
    }
    useColor(fillColor_);
    const CRect area = toDevice(rect);
    cairo_rectangle(cr_, area.left, area.top, area.width(), area.height());
    cairo_fill(cr_);
}

void CDrawContext::drawRect(const CRect& rect) {
    if (rect.isEmpty()) {
        return;
    }
    useColor(frameColor_);
    const CRect area = toDevice(rect);
    const double half = lineWidth_ / 2.0;
    cairo_set_line_width(cr_, lineWidth_);
    cairo_rectangle(cr_, area.left + half, area.top + half, area.width() - 2.0 * half,
                    area.height() - 2.0 * half);
    cairo_stroke(cr_);
}

// How far the ink reaches from the text's origin.
double CDrawContext::inkWidth(const char* text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text, &extents);
    return extents.x_bearing + extents.width;
}

double CDrawContext::getStringWidth(const char* text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text, &extents);
    return extents.x_advance;
}

void CDrawContext::drawString(const char* text, const CRect& rect, CHoriTxtAlign align) {
    if (text == nullptr || *text == 0 || rect.isEmpty()) {
        return;
    }
    // Everything below in the image's pixels.
    const CRect area = toDevice(rect);
    cairo_save(cr_);
    cairo_rectangle(cr_, area.left, area.top, area.width(), area.height());
    cairo_clip(cr_);

    // The largest size whose ink fits; the font size is restored with the state below.
    double width = getStringWidth(text);
    for (int size = fontSize_ - 1; inkWidth(text) > area.width() && size >= kSmallestFontSize;
         --size) {
        cairo_set_font_size(cr_, size * scale_);
        width = getStringWidth(text);
    }
    cairo_font_extents_t font;
    cairo_font_extents(cr_, &font);
    double x = area.left;
    if (align == kCenterText) {
        x = area.left + (area.width() - width) / 2.0;
    } else if (align == kRightText) {
        x = area.right - width;
    }
    const double baseline =
        area.top + (area.height() - (font.ascent + font.descent)) / 2.0 + font.ascent;
    useColor(fontColor_);
    cairo_move_to(cr_, std::round(x), std::round(baseline));
    cairo_show_text(cr_, text);
    cairo_restore(cr_);
}
