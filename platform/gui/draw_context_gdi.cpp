// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows: drawing with GDI on the image's memory device context.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "platform/gui/draw_context.h"
#include "platform/gui/gdi_image.h"
#include "platform/gui/ui_scale.h"

namespace {

// A text wider than its rectangle is drawn smaller, down to this size, before it is clipped.
constexpr int kSmallestFontSize = 8;

HFONT makeFont(const CFontDesc& font, int size) {
    // A negative height asks for the character height in pixels, as the font describes it.
    return CreateFontA(-size, 0, 0, 0, (font.style & kBoldFace) != 0 ? FW_BOLD : FW_NORMAL,
                       (font.style & kItalicFace) != 0, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, font.name);
}

COLORREF colorRef(CColor color) {
    return RGB(color.red, color.green, color.blue);
}

HDC asDc(void* dc) {
    return static_cast<HDC>(dc);
}

}  // namespace

CDrawContext::CDrawContext(NativeImage target, double scale)
    : dc_(target != nullptr ? target->dc : nullptr),
      scale_(orvanta::gui::clampScale(scale)),
      lineWidth_(std::max(1, static_cast<int>(std::lround(scale_)))) {
    if (dc_ != nullptr) {
        SetBkMode(asDc(dc_), TRANSPARENT);
        SetTextAlign(asDc(dc_), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    }
    setFont(kNormalFontSmall);
}

CDrawContext::~CDrawContext() {
    resetClipRect();
    if (dc_ != nullptr && oldFont_ != nullptr) {
        SelectObject(asDc(dc_), static_cast<HGDIOBJ>(oldFont_));
    }
    if (font_ != nullptr) {
        DeleteObject(static_cast<HGDIOBJ>(font_));
    }
}

bool CDrawContext::isValid() const {
    return dc_ != nullptr && font_ != nullptr;
}

CRect CDrawContext::toDevice(const CRect& rect) const {
    return orvanta::gui::toDevice(rect, scale_);
}

void CDrawContext::setFont(const CFontDesc& font) {
    if (dc_ == nullptr) {
        return;
    }
    HFONT made = makeFont(font, static_cast<int>(std::lround(font.size * scale_)));
    if (made == nullptr) {
        return;
    }
    fontDesc_ = font;
    fontSize_ = font.size;
    HGDIOBJ previous = SelectObject(asDc(dc_), made);
    if (oldFont_ == nullptr) {
        oldFont_ = previous;
    }
    if (font_ != nullptr) {
        DeleteObject(static_cast<HGDIOBJ>(font_));
    }
    font_ = made;
}

void CDrawContext::setClipRect(const CRect& clip) {
    resetClipRect();
    if (dc_ == nullptr) {
        return;
    }
    savedState_ = SaveDC(asDc(dc_));
    const CRect area = toDevice(clip);
    IntersectClipRect(asDc(dc_), area.left, area.top, area.right, area.bottom);
    clip_ = clip;
    clipped_ = true;
}

void CDrawContext::resetClipRect() {
    if (clipped_ && dc_ != nullptr && savedState_ != 0) {
        RestoreDC(asDc(dc_), savedState_);
    }
    savedState_ = 0;
    clipped_ = false;
}

void CDrawContext::fillRect(const CRect& rect) {
    if (rect.isEmpty() || dc_ == nullptr) {
        return;
    }
    HBRUSH brush = CreateSolidBrush(colorRef(fillColor_));
    const CRect scaled = toDevice(rect);
    const RECT area{scaled.left, scaled.top, scaled.right, scaled.bottom};
    FillRect(asDc(dc_), &area, brush);
    DeleteObject(brush);
}

void CDrawContext::drawRect(const CRect& rect) {
    if (rect.isEmpty() || dc_ == nullptr) {
        return;
    }
    HBRUSH brush = CreateSolidBrush(colorRef(frameColor_));
    const CRect scaled = toDevice(rect);
    // A frame of the line's width, drawn inwards: FrameRect's one pixel per ring.
    for (int ring = 0; ring < lineWidth_ && 2 * ring < std::min(scaled.width(), scaled.height());
         ++ring) {
        const RECT area{scaled.left + ring, scaled.top + ring, scaled.right - ring,
                        scaled.bottom - ring};
        FrameRect(asDc(dc_), &area, brush);
    }
    DeleteObject(brush);
}

// How far the ink reaches from the text's origin: the advance up to the last character, then
// that character's black box.
int CDrawContext::inkWidth(const char* text, int advance) {
    const auto last = static_cast<UINT>(static_cast<unsigned char>(text[lstrlenA(text) - 1]));
    GLYPHMETRICS metrics{};
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    if (GetGlyphOutlineA(asDc(dc_), last, GGO_METRICS, &metrics, 0, nullptr, &identity) ==
        GDI_ERROR) {
        return advance;
    }
    return advance - metrics.gmCellIncX + metrics.gmptGlyphOrigin.x +
           static_cast<int>(metrics.gmBlackBoxX);
}

double CDrawContext::getStringWidth(const char* text) {
    SIZE size{};
    if (dc_ == nullptr || text == nullptr ||
        !GetTextExtentPoint32A(asDc(dc_), text, lstrlenA(text), &size)) {
        return 0.0;
    }
    return size.cx;
}

void CDrawContext::drawString(const char* text, const CRect& layoutRect, CHoriTxtAlign align) {
    if (text == nullptr || *text == 0 || layoutRect.isEmpty() || dc_ == nullptr) {
        return;
    }
    // Everything below in the image's pixels.
    const CRect rect = toDevice(layoutRect);
    // The largest size whose ink fits, selected only for this text.
    int width = static_cast<int>(getStringWidth(text));
    HFONT smaller = nullptr;
    HGDIOBJ selected = nullptr;
    for (int size = fontSize_ - 1;
         inkWidth(text, width) > rect.width() && size >= kSmallestFontSize; --size) {
        HFONT candidate = makeFont(fontDesc_, static_cast<int>(std::lround(size * scale_)));
        if (candidate == nullptr) {
            break;
        }
        HGDIOBJ previous = SelectObject(asDc(dc_), candidate);
        if (selected == nullptr) {
            selected = previous;
        }
        if (smaller != nullptr) {
            DeleteObject(smaller);
        }
        smaller = candidate;
        width = static_cast<int>(getStringWidth(text));
    }
    TEXTMETRICA metrics{};
    GetTextMetricsA(asDc(dc_), &metrics);
    int x = rect.left;
    if (align == kCenterText) {
        x = rect.left + (rect.width() - width) / 2;
    } else if (align == kRightText) {
        x = rect.right - width;
    }
    const int y = rect.top + (rect.height() - metrics.tmHeight) / 2;
    SetTextColor(asDc(dc_), colorRef(fontColor_));
    const RECT clip{rect.left, rect.top, rect.right, rect.bottom};
    ExtTextOutA(asDc(dc_), x, y, ETO_CLIPPED, &clip, text, static_cast<UINT>(lstrlenA(text)),
                nullptr);
    if (smaller != nullptr) {
        SelectObject(asDc(dc_), selected);
        DeleteObject(smaller);
    }
}
