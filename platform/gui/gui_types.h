// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Geometry, colours, text alignment and input codes shared by every toolkit class.
#pragma once

#include <algorithm>
#include <cstdint>

using CCoord = int;

struct CPoint {
    CCoord x = 0;
    CCoord y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(CCoord x, CCoord y) : x(x), y(y) {}
    constexpr bool operator==(const CPoint&) const = default;
};

// Left and top are inside the rectangle, right and bottom just outside it.
struct CRect {
    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(CCoord left, CCoord top, CCoord right, CCoord bottom)
        : left(left), top(top), right(right), bottom(bottom) {}

    constexpr CCoord width() const { return right - left; }
    constexpr CCoord height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool pointInside(CPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr CRect& offset(CCoord dx, CCoord dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    constexpr CRect united(const CRect& other) const {
        if (other.isEmpty()) {
            return *this;
        }
        if (isEmpty()) {
            return other;
        }
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
    constexpr CRect intersected(const CRect& other) const {
        CRect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
        return r.isEmpty() ? CRect{} : r;
    }
    constexpr bool operator==(const CRect&) const = default;
};

struct CColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    constexpr bool operator==(const CColor&) const = default;
};

constexpr CColor kBlackCColor{0, 0, 0, 255};
constexpr CColor kWhiteCColor{255, 255, 255, 255};
constexpr CColor kGreyCColor{127, 127, 127, 255};
constexpr CColor kRedCColor{255, 0, 0, 255};
constexpr CColor kGreenCColor{0, 255, 0, 255};
constexpr CColor kBlueCColor{0, 0, 255, 255};
constexpr CColor kYellowCColor{255, 255, 0, 255};
constexpr CColor kTransparentCColor{255, 255, 255, 0};

enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };

// Slider styles: the minimum on the left, and the orientation.
enum CSliderStyle : std::int32_t {
    kLeft = 1 << 1,
    kHorizontal = 1 << 4,
};

// Mouse buttons and the modifier keys held with them.
using CButtonState = std::int32_t;
enum CButton : CButtonState {
    kLButton = 1 << 0,
    kMButton = 1 << 1,
    kRButton = 1 << 2,
    kShift = 1 << 3,
    kControl = 1 << 4,
    kAlt = 1 << 5,
};

// The keys a control may answer by name; any other key comes as its character.
enum class VirtualKey : std::int32_t {
    Other = 0,  // a key without a name here (not None: X11 defines that as a macro)
    Back,
    Tab,
    Return,
    Escape,
    Space,
    End,
    Home,
    Left,
    Up,
    Right,
    Down,
    PageUp,
    PageDown,
};

// A key pressed or released: the character it types (0 when the source gives none), its name
// (Other for the rest), and the modifier keys held with it (kShift, kControl, kAlt).
struct KeyEvent {
    std::int32_t character = 0;
    VirtualKey virt = VirtualKey::Other;
    CButtonState modifiers = 0;

    constexpr bool operator==(const KeyEvent&) const = default;
};
