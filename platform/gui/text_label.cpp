// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/text_label.h"

#include <cstdio>

// Holds a copy of the given string and draws that copy; construction and later changes both pass
// through setText, where null becomes empty.
CTextLabel::CTextLabel(const CRect& size, const char* text, CBitmap* background, long style)
    : CParamDisplay(size, background, style) {
    setText(text);
}

void CTextLabel::setText(const char* text) {
    text_ = text != nullptr ? text : "";
}

void CTextLabel::getDisplayText(char* text, int size) const {
    // Text longer than size - 1 bytes is cut: size 4 turns "Gain" into "Gai".
    std::snprintf(text, static_cast<std::size_t>(size), "%s", text_.c_str());
}

void CTextLabel::draw(CDrawContext* context) {
    drawText(context, text_.c_str());
}
