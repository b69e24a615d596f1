// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/param_display.h"

#include <cstdio>

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

// Draws a value cell in layers: background bitmap or fill, then frame, then text. draw asks the
// virtual getDisplayText for the text, so a subclass can change the wording and keep the painting
// in drawText. The cell has no listener, and holds a reference to its bitmap until destruction.
CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, long style)
    : CControl(size, nullptr, -1), background_(background), style_(style) {
    if (background_ != nullptr) {
        background_->remember();
    }
}

CParamDisplay::~CParamDisplay() {
    if (background_ != nullptr) {
        background_->forget();
    }
}

void CParamDisplay::getDisplayText(char* text, int size) const {
    // A value of 0.5 prints as "0.50"; snprintf cuts longer text to fit and still ends it with a
    // zero.
    std::snprintf(text, static_cast<std::size_t>(size), "%2.2f", static_cast<double>(value_));
}

void CParamDisplay::draw(CDrawContext* context) {
    char text[64];
    getDisplayText(text, sizeof(text));
    drawText(context, text);
}

void CParamDisplay::drawText(CDrawContext* context, const char* text) {
    if (background_ != nullptr) {
        background_->draw(context, size_);
    } else {
        context->setFillColor(backColor_);
        context->fillRect(size_);
    }
    if ((style_ & kNoFrame) == 0) {
        context->setFrameColor(frameColor_);
        context->drawRect(size_);
    }
    if ((style_ & kNoTextStyle) == 0) {
        context->setFont(font_);
        context->setFontColor(fontColor_);
        context->drawString(text, size_, horiAlign_);
    }
}
