// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The embedded editor bitmaps as the toolkit decodes them, and how CBitmap draws them.
#include <gtest/gtest.h>

#include <vector>

#include "editor/editor_bitmaps.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"

namespace {

// Checks that bitmap resources decode to known sizes and pixels, that unusable resources give an
// empty bitmap, and that drawing can skip white pixels. A CBitmap finds its image by id in the
// table last passed to setBitmapResources, so a test sets that table before it constructs a
// bitmap. The table is shared by the whole process and stays set from one test to the next.
// Bitmaps and frames are created with new and given up with forget. The expected colours are
// opaque, and grey builds those whose three channels are equal.
constexpr CColor grey(std::uint8_t n) {
    return {n, n, n, 255};
}

// One sampled pixel; coordinates count from zero, so the last column of a bitmap 160 wide is 159.
struct PixelCase {
    CCoord x;
    CCoord y;
    CColor color;
};

// The expected size of one resource and a sample of its pixels, not the full image. The id both
// selects the resource and names the test case.
struct BitmapCase {
    int id;
    CCoord width;
    CCoord height;
    std::vector<PixelCase> pixels;
};

// GoogleTest prints the parameter of a failing case through this operator; without it the struct
// would appear as a dump of raw bytes.
std::ostream& operator<<(std::ostream& out, const BitmapCase& c) {
    return out << c.id;
}

class EditorBitmaps : public ::testing::TestWithParam<BitmapCase> {
  protected:
    // Runs before each case's body, so the table is in place when the body constructs its CBitmap,
    // whatever table an earlier test left behind.
    void SetUp() override { orvanta::gui::setBitmapResources(&orvanta::kEditorBitmaps); }
};

TEST_P(EditorBitmaps, DecodeToTheirPixelDescription) {
    const BitmapCase& c = GetParam();
    CBitmap* bitmap = new CBitmap(c.id);
    // Stops here if decoding failed, since the pixel lookups below only make sense on a loaded
    // image.
    ASSERT_TRUE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), c.width);
    EXPECT_EQ(bitmap->getHeight(), c.height);
    for (const PixelCase& p : c.pixels) {
        // A mismatch does not end the loop, so one run reports every wrong sample with its
        // position.
        EXPECT_EQ(bitmap->pixel(p.x, p.y), p.color)
            << "bitmap " << c.id << " at " << p.x << "," << p.y;
    }
    bitmap->forget();
}

// Samples on the outer rows and columns, such as 159,0 against 159,14 and 159,15 in bitmap 129,
// catch images that are flipped or shifted by one. Grey samples cannot show swapped channels; the
// green of bitmap 132 can, because 102,204,51 with red and blue exchanged would read 51,204,102.
// The last argument names the cases Bitmap129 to Bitmap132, and GoogleTest requires such names to
// be unique, so an id can appear only once in this list.
INSTANTIATE_TEST_SUITE_P(Resources, EditorBitmaps,
                         ::testing::Values(BitmapCase{129,
                                                      160,
                                                      16,
                                                      {{0, 0, grey(0)},
                                                       {1, 0, grey(113)},
                                                       {158, 0, grey(113)},
                                                       {0, 8, grey(0)},
                                                       {80, 4, grey(24)},
                                                       {0, 15, grey(0)},
                                                       {158, 15, grey(0)},
                                                       {159, 0, grey(255)},
                                                       {159, 14, grey(255)},
                                                       {159, 15, grey(113)},
                                                       {2, 7, grey(24)},
                                                       {3, 7, grey(92)},
                                                       {155, 7, grey(92)},
                                                       {156, 7, grey(24)},
                                                       {3, 8, grey(0)},
                                                       {4, 8, grey(24)},
                                                       {3, 9, grey(0)},
                                                       {155, 9, grey(0)}}},
                                           BitmapCase{130,
                                                      12,
                                                      14,
                                                      {{0, 0, grey(167)},
                                                       {1, 0, grey(92)},
                                                       {2, 0, grey(0)},
                                                       {11, 0, grey(0)},
                                                       {0, 1, grey(255)},
                                                       {0, 12, grey(255)},
                                                       {0, 13, grey(255)},
                                                       {3, 13, grey(255)},
                                                       {1, 6, grey(211)},
                                                       {2, 6, grey(235)},
                                                       {3, 6, grey(245)},
                                                       {4, 6, grey(113)},
                                                       {5, 6, grey(198)},
                                                       {6, 6, grey(24)},
                                                       {7, 6, grey(235)},
                                                       {8, 6, grey(198)},
                                                       {9, 6, grey(150)},
                                                       {10, 6, grey(24)},
                                                       {11, 6, grey(0)}}},
                                           BitmapCase{131,
                                                      160,
                                                      16,
                                                      {{0, 0, grey(24)},
                                                       {0, 1, grey(0)},
                                                       {10, 6, grey(0)},
                                                       {11, 6, grey(24)},
                                                       {155, 1, grey(24)},
                                                       {155, 2, grey(0)},
                                                       {159, 6, grey(0)},
                                                       {0, 7, grey(92)},
                                                       {159, 7, grey(92)},
                                                       {6, 13, grey(0)},
                                                       {7, 13, grey(24)},
                                                       {153, 8, grey(0)},
                                                       {152, 8, grey(24)},
                                                       {80, 14, grey(24)}}},
                                           BitmapCase{132,
                                                      12,
                                                      14,
                                                      {{0, 0, grey(0)},
                                                       {5, 0, {102, 204, 51, 255}},
                                                       {6, 12, {102, 204, 51, 255}},
                                                       {5, 13, grey(0)},
                                                       {0, 6, grey(92)},
                                                       {4, 6, grey(92)},
                                                       {5, 6, {102, 204, 51, 255}},
                                                       {7, 6, grey(92)},
                                                       {11, 6, grey(92)},
                                                       {11, 5, grey(0)}}}),
                         [](const auto& info) { return "Bitmap" + std::to_string(info.param.id); });

// Three ways to find no image: no table at all, a table without the requested id, and an entry
// whose bytes cannot be decoded. In each case the constructor still yields a usable object that
// reports itself as not loaded and has width zero.
TEST(CBitmap, MissingOrBrokenResourcesLoadNothing) {
    // Starts with the BMP signature but holds only 7 bytes, fewer than the 14 of a BMP file
    // header, so a decoder that trusts the signature alone would read past the end.
    static const unsigned char notAnImage[] = {'B', 'M', 1, 2, 3, 4, 5};
    static const orvanta::gui::BitmapResource entries[] = {{7, notAnImage, sizeof(notAnImage)}};
    // Static like the data it points to, because setBitmapResources is handed only the address.
    // The count must match the number of entries.
    static const orvanta::gui::BitmapResourceTable table{entries, 1};
    struct Case {
        const orvanta::gui::BitmapResourceTable* table;
        int id;
    };
    for (const Case& c :
         {Case{nullptr, 129}, Case{&orvanta::kEditorBitmaps, 128}, Case{&table, 7}}) {
        orvanta::gui::setBitmapResources(c.table);
        CBitmap* bitmap = new CBitmap(c.id);
        EXPECT_FALSE(bitmap->isLoaded()) << c.id;
        EXPECT_EQ(bitmap->getWidth(), 0);
        // An empty bitmap is still an allocated object and has to be released like a loaded one.
        bitmap->forget();
    }
    // The loop ends with the broken table installed; putting the editor's table back keeps that
    // from reaching later tests in the same process.
    orvanta::gui::setBitmapResources(&orvanta::kEditorBitmaps);
}

// Draws the same bitmap over red in both modes. The opaque pass is the control: it shows that
// white pixels do get painted normally, so red in their place during the second pass can only come
// from the transparent mode.
TEST(CBitmap, TransparentDrawingLeavesWhitePixelsUndrawn) {
    orvanta::gui::setBitmapResources(&orvanta::kEditorBitmaps);
    CBitmap* handle = new CBitmap(orvanta::kHandleBitmap);
    ASSERT_TRUE(handle->isLoaded());
    for (bool transparent : {false, true}) {
        // The frame has exactly the size of the drawn rectangle, 12 by 14, so the loops below
        // compare every pixel of it.
        CFrame* frame = new CFrame(CRect(0, 0, 12, 14), nullptr, nullptr, FrameSurface::Offscreen);
        {
            // The inner block ends the context's life before the surface is flushed and read.
            CDrawContext context(frame->getImage());
            context.setFillColor(kRedCColor);
            context.fillRect(CRect(0, 0, 12, 14));
            if (transparent) {
                handle->drawTransparent(&context, CRect(0, 0, 12, 14));
            } else {
                handle->draw(&context, CRect(0, 0, 12, 14));
            }
        }
        // Cairo may hold back drawing on a surface until it is flushed, so this comes before the
        // pixels are compared.
        cairo_surface_flush(frame->getImage());
        for (CCoord y = 0; y < 14; ++y) {
            for (CCoord x = 0; x < 12; ++x) {
                const CColor stored = handle->pixel(x, y);
                // Only an exact match with kWhiteCColor counts as transparent; a very light grey
                // is still expected as stored.
                const CColor expected = transparent && stored == kWhiteCColor ? kRedCColor : stored;
                EXPECT_EQ(frame->getPixel(x, y), expected) << x << "," << y;
            }
        }
        frame->forget();
    }
    handle->forget();
}

}  // namespace
