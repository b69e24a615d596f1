// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/editor/scaled_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/editor_layout.h"
#include "platform/gui/ui_scale.h"

namespace orvanta::test {
namespace {

// Both columns are inclusive, so the ink is last - first + 1 wide. They are set together, and -1
// means no ink was found.
struct InkColumns {
    CCoord first = -1;
    CCoord last = -1;
};

// The first and last columns of rect that hold a pixel that is not black.
InkColumns inkColumns(const PixelReader& pixel, const CRect& rect) {
    InkColumns ink;
    for (CCoord x = rect.left; x < rect.right; ++x) {
        for (CCoord y = rect.top; y < rect.bottom; ++y) {
            const CColor c = pixel(x, y);
            // A channel must exceed 24 to count as ink, so nearly black pixels pass as background.
            if (c.red > 24 || c.green > 24 || c.blue > 24) {
                if (ink.first < 0) {
                    ink.first = x;
                }
                ink.last = x;
                // One bright pixel settles the column. As x only grows, last ends on the rightmost
                // inked column.
                break;
            }
        }
    }
    return ink;
}

}  // namespace

// columns counts pixels at scale 1 and is capped at the window width; atTwo is read up to column 2
// * columns - 1. It must be at least 1, or there is nothing to average.
double meanDifferenceOfHalved(const PixelReader& atTwo, const PixelReader& atOne, CCoord columns) {
    double total = 0.0;
    long count = 0;
    for (CCoord y = 0; y < layout::kWindowHeight; ++y) {
        for (CCoord x = 0; x < std::min(columns, layout::kWindowWidth); ++x) {
            int sums[3] = {};
            for (CCoord dy = 0; dy < 2; ++dy) {
                for (CCoord dx = 0; dx < 2; ++dx) {
                    const CColor c = atTwo(2 * x + dx, 2 * y + dy);
                    sums[0] += c.red;
                    sums[1] += c.green;
                    sums[2] += c.blue;
                }
            }
            const CColor one = atOne(x, y);
            // Dividing by 4.0 keeps the fraction: a block with one channel at 255, 0, 0 and 0
            // averages 63.75.
            total += std::abs(sums[0] / 4.0 - one.red) + std::abs(sums[1] / 4.0 - one.green) +
                     std::abs(sums[2] / 4.0 - one.blue);
            count += 3;
        }
    }
    return total / static_cast<double>(count);
}

::testing::AssertionResult namesWhole(const PixelReader& atScale, double scale,
                                      const PixelReader& atOne) {
    for (int i = 0; i < kNumParams; ++i) {
        const CRect cell = layout::nameCell(i);
        const CRect scaled = gui::toDevice(cell, scale);
        const InkColumns ink = inkColumns(atScale, scaled);
        const InkColumns inkAtOne = inkColumns(atOne, cell);
        // Without ink in either picture the columns are -1 and the widths below would mean
        // nothing.
        if (ink.first < 0 || inkAtOne.first < 0) {
            return ::testing::AssertionFailure() << "parameter " << i << ": no name drawn";
        }
        const double width = ink.last - ink.first + 1;
        // Ink 50 columns wide at scale 1 gives 100 expected at scale 2, and widths from 85 to 117
        // pass. The extra 2 pixels give short names some room for rounding and soft edges.
        const double expected = (inkAtOne.last - inkAtOne.first + 1) * scale;
        // A name cut at the cell's edge would lose the end of its last letter or more; one that
        // was drawn smaller to fit is narrower by a step of the font size at most.
        if (width < 0.85 * expected || width > 1.15 * expected + 2.0) {
            return ::testing::AssertionFailure()
                   << "parameter " << i << ": the name's ink is " << width
                   << " pixels wide (columns " << ink.first << " to " << ink.last << " of "
                   << scaled.left << " to " << scaled.right << "), " << expected
                   << " expected from scale 1";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace orvanta::test
