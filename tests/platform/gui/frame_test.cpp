// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The frame's drawing order, redraw of dirty views, ownership of views, and the text cells.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"
#include "platform/gui/param_display.h"
#include "platform/gui/text_label.h"

namespace {

// A view that fills its rectangle with one colour and counts how often it was drawn.
class SolidView : public CView {
  public:
    // The flag behind deleted is borrowed and must outlive the view, because the destructor writes
    // to it. Tests that do not watch ownership leave it null.
    SolidView(const CRect& size, CColor color, bool* deleted = nullptr)
        : CView(size), color_(color), deleted_(deleted) {}
    ~SolidView() override {
        if (deleted_ != nullptr) {
            *deleted_ = true;
        }
    }
    // Leaves the dirty flag alone, so a test that finds the view clean after idle knows the flag
    // was cleared outside this method.
    void draw(CDrawContext* context) override {
        context->setFillColor(color_);
        context->fillRect(size_);
        ++draws;
    }
    int draws = 0;

  private:
    CColor color_;
    bool* deleted_;
};

// Needs no parent window because the surface is offscreen. The caller owns the returned frame and
// ends it with forget; the black background gives undrawn areas a known colour.
CFrame* offscreenFrame(CCoord width, CCoord height) {
    auto* frame = new CFrame(CRect(0, 0, width, height), nullptr, nullptr, FrameSurface::Offscreen);
    frame->setBackgroundColor(kBlackCColor);
    return frame;
}

// Columns 10 to 19 belong to both views, and column 15 must be blue since the later view is
// painted on top. Column 35 lies beyond both and shows the background.
TEST(CFrame, DrawsViewsInCreationOrderOnTheBackground) {
    CFrame* frame = offscreenFrame(40, 20);
    frame->addView(new SolidView(CRect(0, 0, 20, 20), kRedCColor));
    frame->addView(new SolidView(CRect(10, 0, 30, 20), kBlueCColor));  // overlaps the red one
    frame->idle();
    EXPECT_EQ(frame->getPixel(5, 5), kRedCColor);
    EXPECT_EQ(frame->getPixel(15, 5), kBlueCColor);
    EXPECT_EQ(frame->getPixel(35, 5), kBlackCColor);
    frame->forget();
}

// The first idle draws both views because a newly added view still has to be painted; the second
// finds nothing to do. The views share no pixels, so repainting the right one gives no reason to
// touch the left.
TEST(CFrame, IdleRedrawsOnlyDirtyViews) {
    CFrame* frame = offscreenFrame(40, 20);
    auto* left = new SolidView(CRect(0, 0, 20, 20), kRedCColor);
    auto* right = new SolidView(CRect(20, 0, 40, 20), kBlueCColor);
    frame->addView(left);
    frame->addView(right);
    frame->idle();
    EXPECT_EQ(left->draws, 1);
    EXPECT_EQ(right->draws, 1);
    frame->idle();
    EXPECT_EQ(left->draws, 1);
    right->setDirty();
    frame->idle();
    EXPECT_EQ(left->draws, 1);
    EXPECT_EQ(right->draws, 2);
    EXPECT_FALSE(right->isDirty());
    frame->forget();
}

// Adding a view hands the creator's reference to the frame, so the test never calls forget on
// removed or kept. The extra remember on shared gives it a second reference, which is why it
// outlives the frame and needs its own forget at the end.
TEST(CFrame, OwnsItsViewsAndReleasesThemWhenDeleted) {
    bool removedDeleted = false;
    bool keptDeleted = false;
    bool sharedDeleted = false;
    CFrame* frame = offscreenFrame(40, 20);
    auto* removed = new SolidView(CRect(0, 0, 10, 10), kRedCColor, &removedDeleted);
    auto* kept = new SolidView(CRect(10, 0, 20, 10), kRedCColor, &keptDeleted);
    auto* shared = new SolidView(CRect(20, 0, 30, 10), kRedCColor, &sharedDeleted);
    shared->remember();  // someone else holds it too
    EXPECT_TRUE(frame->addView(removed));
    EXPECT_TRUE(frame->addView(kept));
    EXPECT_TRUE(frame->addView(shared));
    // The refused second add must leave the count at three and the ownership as it was.
    EXPECT_FALSE(frame->addView(kept)) << "a view is added once";
    EXPECT_EQ(frame->getNbViews(), 3);
    EXPECT_EQ(kept->getFrame(), frame);

    EXPECT_TRUE(frame->removeView(removed));
    // With its default second argument, removeView also drops the frame's reference, here the last
    // one, so the view is deleted at once.
    EXPECT_TRUE(removedDeleted);
    EXPECT_FALSE(frame->removeView(removed, false));
    frame->forget();
    EXPECT_TRUE(keptDeleted);
    EXPECT_FALSE(sharedDeleted);
    // A view that outlives its frame must not keep a pointer to it.
    EXPECT_EQ(shared->getFrame(), nullptr);
    shared->forget();
    EXPECT_TRUE(sharedDeleted);
}

// The null parent that is fine for an offscreen frame makes a child window impossible; the frame
// object still exists and must be released.
TEST(CFrame, ChildWindowWithoutParentIsInvalid) {
    CFrame* frame = new CFrame(CRect(0, 0, 40, 20), nullptr, nullptr, FrameSurface::ChildWindow);
    EXPECT_FALSE(frame->isValid());
    frame->idle();  // does nothing, and does not crash
    frame->forget();
}

// The box of pixels that differ from the cell's back colour, inside the frame line.
struct InkBox {
    // Left and top start above any coordinate used here and right and bottom below zero, so the
    // first ink pixel replaces all four. A right edge still at -1 means that no ink was found.
    CCoord left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

// Skips the one-pixel border: right and bottom are exclusive, so a cell from 10 to 90 is scanned
// from 11 to 88. The comparison is exact, so even the faintest smoothed edge of a letter counts as
// ink.
InkBox inkInside(const CFrame& frame, const CRect& cell, CColor back) {
    InkBox box;
    for (CCoord y = cell.top + 1; y < cell.bottom - 1; ++y) {
        for (CCoord x = cell.left + 1; x < cell.right - 1; ++x) {
            if (frame.getPixel(x, y) != back) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

struct TextCellCase {
    const char* name;
    CHoriTxtAlign align;
    CColor font;
    CColor frameColor;
};

// Lets GoogleTest show a failing case by its name instead of its bytes.
std::ostream& operator<<(std::ostream& out, const TextCellCase& c) {
    return out << c.name;
}

class TextCell : public ::testing::TestWithParam<TextCellCase> {};

// Draws one label and checks it in three steps: the frame line, the colour of the text pixels, and
// the place and size of the text. The black back colour matters for the second step, because
// blending over black scales the font colour without changing its hue.
TEST_P(TextCell, FillsFramesAndDrawsTextInItsColourAndAlignment) {
    const TextCellCase& c = GetParam();
    const CRect cell(10, 10, 90, 26);
    CFrame* frame = offscreenFrame(100, 36);
    auto* label = new CTextLabel(cell, "0.25 dB");
    label->setHoriAlign(c.align);
    label->setFont(kNormalFontSmall);
    label->setFontColor(c.font);
    label->setBackColor(kBlackCColor);
    label->setFrameColor(c.frameColor);
    frame->addView(label);
    frame->idle();

    for (CCoord x = cell.left; x < cell.right; ++x) {
        ASSERT_EQ(frame->getPixel(x, cell.top), c.frameColor) << x;
        ASSERT_EQ(frame->getPixel(x, cell.bottom - 1), c.frameColor) << x;
    }
    // Left- and right-aligned text starts at the cell's edge, over the frame line on that side.
    for (CCoord y = cell.top; y < cell.bottom; ++y) {
        if (c.align != kLeftText) {
            ASSERT_EQ(frame->getPixel(cell.left, y), c.frameColor) << y;
        }
        if (c.align != kRightText) {
            ASSERT_EQ(frame->getPixel(cell.right - 1, y), c.frameColor) << y;
        }
    }
    // Text: every lit pixel is the font colour at some coverage, and the strongest is the
    // font colour itself.
    const int full = std::max({c.font.red, c.font.green, c.font.blue});
    int brightest = 0;
    for (CCoord y = cell.top + 1; y < cell.bottom - 1; ++y) {
        for (CCoord x = cell.left + 1; x < cell.right - 1; ++x) {
            const CColor p = frame->getPixel(x, y);
            const int level = std::max({p.red, p.green, p.blue});
            // Expected channel for a pixel whose strongest channel is level. With a font of
            // 255,255,0 and a level of 128 the pixel should be 128,128,0; the tolerance of 2
            // absorbs rounding.
            const auto scaled = [&](std::uint8_t channel) { return channel * level / full; };
            EXPECT_NEAR(p.red, scaled(c.font.red), 2) << x << "," << y;
            EXPECT_NEAR(p.green, scaled(c.font.green), 2) << x << "," << y;
            EXPECT_NEAR(p.blue, scaled(c.font.blue), 2) << x << "," << y;
            brightest = std::max(brightest, level);
        }
    }
    // At least one pixel must be fully covered. This also fails when no text was drawn, since
    // brightest then stays 0.
    EXPECT_EQ(brightest, full);

    const InkBox ink = inkInside(*frame, cell, kBlackCColor);
    ASSERT_FALSE(ink.empty());
    // The scan covers rows 11 to 24 and the ink must stay within 12 to 23, so the rows next to the
    // frame line are free.
    EXPECT_GE(ink.top, cell.top + 2);
    EXPECT_LE(ink.bottom, cell.bottom - 3);
    const int inkWidth = ink.right - ink.left + 1;
    // Loose limits, 26 to 44 pixels, leave room for differences in font rendering but still catch
    // a wrong font size or cut text.
    EXPECT_GT(inkWidth, 25);
    EXPECT_LT(inkWidth, 45);
    switch (c.align) {
        case kLeftText:
            EXPECT_LE(ink.left, cell.left + 4);
            break;
        case kRightText:
            EXPECT_GE(ink.right, cell.right - 5);
            break;
        case kCenterText:
            // The right edge is exclusive, so the cell's middle is (10 + 90 - 1) / 2 = 49.5.
            EXPECT_NEAR((ink.left + ink.right) / 2.0, (cell.left + cell.right - 1) / 2.0, 2.0);
            break;
    }
    frame->forget();
}

INSTANTIATE_TEST_SUITE_P(
    Cells, TextCell,
    ::testing::Values(TextCellCase{"LeftYellow", kLeftText, kYellowCColor, kBlackCColor},
                      TextCellCase{"RightWhite", kRightText, kWhiteCColor, kBlackCColor},
                      TextCellCase{"CentredGreyInGreyBox", kCenterText, kGreyCColor, kGreyCColor},
                      TextCellCase{"RightGreen", kRightText, kGreenCColor, kBlackCColor}),
    [](const auto& info) { return std::string(info.param.name); });

// Values are rounded, unlike the truncated editor strings: 0.029 shows as 0.03. A value of 3 is
// shown as 1.00, the upper end of the range. The display is never added to a frame, so the test
// releases it itself.
TEST(CParamDisplay, ShowsItsValueWithTwoDecimals) {
    struct Case {
        float value;
        const char* text;
    };
    auto* display = new CParamDisplay(CRect(0, 0, 30, 16));
    EXPECT_EQ(display->getHoriAlign(), kCenterText);
    for (const Case& c : {Case{0.0f, "0.00"}, Case{0.25f, "0.25"}, Case{0.333f, "0.33"},
                          Case{(0.5f - 0.01f) / 0.99f, "0.49"}, Case{0.029f, "0.03"},
                          Case{1.0f, "1.00"}, Case{3.0f, "1.00"}}) {
        display->setValue(c.value);
        char text[32];
        display->getDisplayText(text, sizeof(text));
        EXPECT_STREQ(text, c.text) << c.value;
    }
    display->forget();
}

// The text is far wider than the 20-pixel cell, so without clipping it would mark pixels of the
// black surroundings. Clipping affects only the drawing; getText still returns the whole string.
TEST(CTextLabel, TextIsClippedToTheCell) {
    const CRect cell(10, 10, 30, 26);
    CFrame* frame = offscreenFrame(60, 36);
    auto* label = new CTextLabel(cell, "a text much wider than its cell");
    label->setFontColor(kWhiteCColor);
    frame->addView(label);
    frame->idle();
    for (CCoord y = 0; y < 36; ++y) {
        for (CCoord x = 0; x < 60; ++x) {
            if (!cell.pointInside({x, y})) {
                ASSERT_EQ(frame->getPixel(x, y), kBlackCColor) << x << "," << y;
            }
        }
    }
    EXPECT_STREQ(label->getText(), "a text much wider than its cell");
    // A null text is accepted and stored as an empty string.
    label->setText(nullptr);
    EXPECT_STREQ(label->getText(), "");
    frame->forget();
}

TEST(CFrame, SavesItsImageAsPng) {
    CFrame* frame = offscreenFrame(40, 20);
    frame->addView(new SolidView(CRect(0, 0, 20, 20), kRedCColor));
    frame->idle();
    const auto path = std::filesystem::temp_directory_path() / "orvanta_frame_test.png";
    ASSERT_TRUE(frame->saveAsPng(path.c_str()));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 40);
    EXPECT_EQ(cairo_image_surface_get_height(png), 20);
    // Each cairo pixel is a 32-bit word with red, green and blue in its low 24 bits; the mask
    // drops the top byte. Column 5 lies in the red view and column 25 on the background. The
    // pointer belongs to the surface, so it is read before the surface is destroyed.
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(png));
    EXPECT_EQ(row[5] & 0xffffff, 0xff0000u);
    EXPECT_EQ(row[25] & 0xffffff, 0x000000u);
    cairo_surface_destroy(png);
    std::filesystem::remove(path);
    frame->forget();
}

}  // namespace
