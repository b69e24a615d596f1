// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's scale on high-density screens, and the mapping between the layout's own
// coordinates (the window as it is at scale 1) and the pixels of a window drawn at a scale.
//
// The scale is chosen, first to last: ORVANTA_UI_SCALE in the environment; the scale the host
// passes (an LV2 host's ui:scaleFactor, the DPI Windows gives the host's window); the window
// system's setting (X's Xft.dpi resource, read as GTK and Qt read it: 96 is 1, 192 is 2);
// otherwise 1. Every scale is held to 1..4.
#pragma once

#include <cmath>

#include "platform/gui/gui_types.h"

namespace orvanta::gui {

constexpr double kMinScale = 1.0;
constexpr double kMaxScale = 4.0;
// The dots per inch of scale 1.
constexpr double kBaseDpi = 96.0;

// Held to 1..4; anything that is not a finite number gives 1.
double clampScale(double scale);
// A positive number written whole ("1.5", "192"); 0 for an empty or malformed text.
double parsePositiveNumber(const char* text);
// A scale written as a number, held to 1..4; 0 for an empty or malformed text.
double parseScale(const char* text);
// ORVANTA_UI_SCALE, held to 1..4; 0 when it is unset or not a number.
double environmentScale();
// The window system's setting: X's Xft.dpi / 96 on Linux (0 without an X display or without
// the resource); on Windows the DPI of parentWindow, else of the screen, / 96.
double windowSystemScale(void* parentWindow);
// The scale as the order above chooses it; hostScale 0 when the host passes none.
double chooseScale(double hostScale, void* parentWindow);

// A length or position of the layout in pixels at scale.
inline CCoord toDevice(CCoord value, double scale) {
    return static_cast<CCoord>(std::lround(value * scale));
}
inline CRect toDevice(const CRect& rect, double scale) {
    return {toDevice(rect.left, scale), toDevice(rect.top, scale), toDevice(rect.right, scale),
            toDevice(rect.bottom, scale)};
}
// The layout's point under a window pixel.
inline CPoint toLayout(CPoint pixel, double scale) {
    return {static_cast<CCoord>(std::floor(pixel.x / scale)),
            static_cast<CCoord>(std::floor(pixel.y / scale))};
}
// The smallest layout rectangle that covers the window pixels of rect.
inline CRect toLayout(const CRect& rect, double scale) {
    return {static_cast<CCoord>(std::floor(rect.left / scale)),
            static_cast<CCoord>(std::floor(rect.top / scale)),
            static_cast<CCoord>(std::ceil(rect.right / scale)),
            static_cast<CCoord>(std::ceil(rect.bottom / scale))};
}

}  // namespace orvanta::gui
