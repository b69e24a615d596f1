// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/editor/editor_pixels.h"

#include <algorithm>
#include <memory>

#include "editor/editor_bitmaps.h"
#include "editor/editor_layout.h"
#include "platform/gui/bitmap.h"

namespace orvanta::test {
namespace {

// Compares pictures read through a PixelReader callback with what their cells should contain, and
// answers with gtest results that name the offending pixel or colour. The slider checks rebuild
// the expected picture from the editor's own bitmaps, while the text, frame and background checks
// compare pixels with plain colours and load nothing. Coordinates are in layout units, with a
// cell's right and bottom edges excluded. BitmapRef holds one reference to a toolkit bitmap and
// gives it up with forget() when a check returns, also on an early failure.
struct BitmapRef {
    explicit BitmapRef(int id) : bitmap(new CBitmap(id)) {}
    ~BitmapRef() { bitmap->forget(); }
    CBitmap* operator->() const { return bitmap; }
    CBitmap* bitmap;
};

// The resource table is set on each call, before the bitmap is built from its id, so no check
// depends on an editor having set it earlier.
BitmapRef loadBitmap(int id) {
    gui::setBitmapResources(&kEditorBitmaps);
    return BitmapRef(id);
}

std::string describe(CColor c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

}  // namespace

::testing::AssertionResult sliderDrawn(const PixelReader& pixel, const CRect& cell,
                                       CCoord handleLeft, int trackBitmap, int handleBitmap) {
    const BitmapRef track = loadBitmap(trackBitmap);
    const BitmapRef handle = loadBitmap(handleBitmap);
    const CCoord hx = cell.left + handleLeft;
    const CCoord hy = cell.top + 1;
    for (CCoord y = cell.top; y < cell.bottom; ++y) {
        for (CCoord x = cell.left; x < cell.right; ++x) {
            CColor expected = track->pixel(x - cell.left, y - cell.top);
            // Outside the handle's rectangle the track alone counts. In a cell starting at x 100
            // with handleLeft 73, handle column 0 falls on x 173; a handle reaching past the cell
            // is compared only up to the cell's edge.
            if (x >= hx && x < hx + handle->getWidth() && y >= hy && y < hy + handle->getHeight()) {
                const CColor h = handle->pixel(x - hx, y - hy);
                if (h != kWhiteCColor) {
                    expected = h;
                }
            }
            const CColor actual = pixel(x, y);
            if (actual != expected) {
                return ::testing::AssertionFailure()
                       << "slider pixel " << x << "," << y << " is " << describe(actual)
                       << ", expected " << describe(expected) << " (handle at " << handleLeft
                       << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult textIn(const PixelReader& pixel, const CRect& cell, CColor color) {
    const int full = std::max({color.red, color.green, color.blue});
    int brightest = 0;
    // The outermost line on each side is left out, since the frame may have a colour of its own.
    for (CCoord y = cell.top + 1; y < cell.bottom - 1; ++y) {
        for (CCoord x = cell.left + 1; x < cell.right - 1; ++x) {
            const CColor p = pixel(x, y);
            const int level = std::max({p.red, p.green, p.blue});
            // Scales the wanted channel to the pixel's level, with 2 to spare for rounding. For
            // colour 255,128,0 and a pixel of level 100 the green target is 128 * 100 / 255 = 50,
            // so 48 to 52 pass. A black pixel has level 0, which makes each target 0, so the
            // background passes.
            const auto near = [&](int channel, int target) {
                return std::abs(channel - target * level / full) <= 2;
            };
            if (!near(p.red, color.red) || !near(p.green, color.green) ||
                !near(p.blue, color.blue)) {
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << describe(p) << ", not a shade of "
                       << describe(color);
            }
            // An entirely black cell passes the shade test, so the highest level is kept to catch
            // missing text. For a full level of 255 it must reach 229.
            brightest = std::max(brightest, level);
        }
    }
    // Small glyphs may cover no pixel fully, but their strongest pixels come near.
    if (brightest < full * 9 / 10) {
        return ::testing::AssertionFailure() << "no pixel comes near the full colour "
                                             << describe(color) << "; brightest " << brightest;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult framedBy(const PixelReader& pixel, const CRect& cell, CColor color) {
    for (CCoord x = cell.left; x < cell.right; ++x) {
        for (CCoord y : {cell.top, cell.bottom - 1}) {
            if (pixel(x, y) != color) {
                return ::testing::AssertionFailure()
                       << "frame pixel " << x << "," << y << " is " << describe(pixel(x, y));
            }
        }
    }
    for (CCoord y = cell.top; y < cell.bottom; ++y) {
        for (CCoord x : {cell.left, cell.right - 1}) {
            if (pixel(x, y) != color) {
                return ::testing::AssertionFailure()
                       << "frame pixel " << x << "," << y << " is " << describe(pixel(x, y));
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult blackOutsideCells(const PixelReader& pixel) {
    for (CCoord y = 0; y < layout::kWindowHeight; ++y) {
        for (CCoord x = 0; x < layout::kWindowWidth; ++x) {
            bool inCell = false;
            // The search ends at the first parameter with a cell around the pixel. Pixels inside a
            // cell pass whatever their colour.
            for (int i = 0; i < kNumParams && !inCell; ++i) {
                inCell = layout::nameCell(i).pointInside({x, y}) ||
                         layout::sliderCell(i).pointInside({x, y}) ||
                         layout::displayCell(i).pointInside({x, y}) ||
                         layout::valueCell(i).pointInside({x, y});
            }
            if (!inCell && pixel(x, y) != kBlackCColor) {
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " outside every cell is "
                       << describe(pixel(x, y));
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Scans column by column from the left, so the first difference lies in the leftmost changed
// column, at whatever height. The result is relative to the cell, like handleLeft in sliderDrawn,
// and is -1 when the cell shows the bare track.
CCoord handleLeftEdge(const PixelReader& pixel, const CRect& cell, int trackBitmap) {
    const BitmapRef track = loadBitmap(trackBitmap);
    for (CCoord x = cell.left; x < cell.right; ++x) {
        for (CCoord y = cell.top; y < cell.bottom; ++y) {
            if (pixel(x, y) != track->pixel(x - cell.left, y - cell.top)) {
                return x - cell.left;
            }
        }
    }
    return -1;
}

}  // namespace orvanta::test
