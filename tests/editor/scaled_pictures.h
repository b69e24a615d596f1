// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks of an editor picture drawn at a scale, against the same editor drawn at scale 1.
#pragma once

#include <gtest/gtest.h>

#include "tests/editor/editor_pixels.h"

namespace orvanta::test {

// The mean difference, per colour channel of 0..255, between the picture at scale 2 reduced
// by 2 (each 2x2 block averaged) and the picture at scale 1, over the 720 x 178 window (or its
// first columns, where a screen shows no more of the window at scale 2).
double meanDifferenceOfHalved(const PixelReader& atTwo, const PixelReader& atOne,
                              CCoord columns = 720);

// Every parameter's name is drawn whole in its cell at the scale: its ink lies in the cell and
// is as wide as at scale 1 times the scale, give or take the step by which a name too wide for
// its cell is drawn smaller (a name cut at the edge would be narrower).
::testing::AssertionResult namesWhole(const PixelReader& atScale, double scale,
                                      const PixelReader& atOne);

}  // namespace orvanta::test
