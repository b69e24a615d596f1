// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's grid: one row of four cells per parameter, eight rows to a column, the window
// just large enough for the columns. Every size follows from the bitmaps and fixed margins.
#pragma once

#include "params/param_desc.h"
#include "platform/gui/gui_types.h"

namespace orvanta::layout {

constexpr CCoord kTrackWidth = 160;  // bitmap 129
constexpr CCoord kRowHeight = 16;    // bitmap 129
constexpr CCoord kHandleWidth = 12;  // bitmap 130
constexpr int kRowsPerColumn = 8;
constexpr int kColumns = (kNumParams - 1) / kRowsPerColumn + 1;
constexpr CCoord kTopMargin = 40;
constexpr CCoord kBottomMargin = 10;

// Cell lefts inside a column: a running position from 10, advanced past each cell.
constexpr CCoord kNameLeft = 10;
constexpr CCoord kNameWidth = 40;
constexpr CCoord kSliderLeft = kNameLeft + 50;
constexpr CCoord kDisplayLeft = kSliderLeft + kTrackWidth + 10;
constexpr CCoord kDisplayWidth = 30;
constexpr CCoord kValueLeft = kDisplayLeft + 40;
constexpr CCoord kValueWidth = 80;
constexpr CCoord kColumnWidth = kValueLeft + 90;

constexpr CCoord kWindowWidth = kColumns * kColumnWidth;
constexpr CCoord kWindowHeight = kRowsPerColumn * kRowHeight + kTopMargin + kBottomMargin;

// The handle's left edge travels over this many pixels from the slider's left edge.
constexpr CCoord kHandleTravel = kTrackWidth - kHandleWidth - 1;

constexpr CCoord columnLeft(int index) {
    return (index / kRowsPerColumn) * kColumnWidth;
}
constexpr CCoord rowTop(int index) {
    return kTopMargin + (index % kRowsPerColumn) * kRowHeight;
}

constexpr CRect cell(int index, CCoord left, CCoord width) {
    const CCoord x = columnLeft(index) + left;
    const CCoord y = rowTop(index);
    return {x, y, x + width, y + kRowHeight};
}
constexpr CRect nameCell(int index) {
    return cell(index, kNameLeft, kNameWidth);
}
constexpr CRect sliderCell(int index) {
    return cell(index, kSliderLeft, kTrackWidth);
}
constexpr CRect displayCell(int index) {
    return cell(index, kDisplayLeft, kDisplayWidth);
}
constexpr CRect valueCell(int index) {
    return cell(index, kValueLeft, kValueWidth);
}

static_assert(kWindowWidth == 720 && kWindowHeight == 178);

}  // namespace orvanta::layout
