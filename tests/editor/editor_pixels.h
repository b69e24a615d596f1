// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks of an editor window's picture, shared by the offscreen and the X window tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/gui_types.h"

namespace orvanta::test {

using PixelReader = std::function<CColor(CCoord x, CCoord y)>;

// The slider cell shows the track bitmap with the handle bitmap over it at handleLeft pixels
// from the cell's left edge and one pixel down, the handle's white pixels leaving the track
// visible. Compares every pixel of the cell.
::testing::AssertionResult sliderDrawn(const PixelReader& pixel, const CRect& cell,
                                       CCoord handleLeft, int trackBitmap, int handleBitmap);

// Every pixel inside the cell's frame line is black or the colour at some coverage, and the
// brightest comes near the colour itself: text drawn in that colour on black.
::testing::AssertionResult textIn(const PixelReader& pixel, const CRect& cell, CColor color);

// The one-pixel line around the cell has the colour.
::testing::AssertionResult framedBy(const PixelReader& pixel, const CRect& cell, CColor color);

// Every window pixel outside the cells of parameters 0..14 is black.
::testing::AssertionResult blackOutsideCells(const PixelReader& pixel);

// The left edge of the handle or marker (a column that differs from the bare track) in cell.
CCoord handleLeftEdge(const PixelReader& pixel, const CRect& cell, int trackBitmap);

}  // namespace orvanta::test
