// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor window of this build's instrument, opened offscreen and read pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

#include "editor/editor_bitmaps.h"
#include "editor/editor_layout.h"
#include "params/synth_variant.h"
#include "tests/editor/bitmap_availability.h"
#include "tests/editor/editor_harness.h"
#include "tests/editor/editor_pixels.h"

namespace {

using orvanta::kNumParams;
using orvanta::test::EditorHarness;

// Checks the editor's cell positions, texts, handle places and open and close behaviour against
// literal expectations for whichever instrument is built. The fixture gives each test its own
// harness; a test usually opens the editor offscreen, lets it idle so that it draws, and then
// reads pixels or asks the controls for their texts. kSubtractive picks the expectations that
// differ between the two instruments. Parameter changes and open, idle and close calls go through
// the harness as a host would send them.
constexpr bool kSubtractive = orvanta::kSynthVariant == orvanta::SynthVariant::Subtractive;
constexpr const char* kVariantName = kSubtractive ? "Korvel" : "Lunder";

class EditorWindow : public ::testing::Test {
  protected:
    orvanta::test::PixelReader pixels() {
        // Captures the fixture and not the harness, so the reader follows a test that replaces its
        // harness. It must not outlive the fixture.
        return [this](CCoord x, CCoord y) { return harness->pixel(x, y); };
    }
    CCoord handleAt(int index) {
        // The handle's left edge travels 147 pixels and the cast drops the fraction: 0.25 gives
        // 36.75 and so 36, while 1.0 gives 147.
        return static_cast<CCoord>(harness->plugin().getParameter(index) * 147.0f);
    }
    // Held by pointer so that a test can swap in a harness with other rows or destroy it before
    // the test ends.
    std::unique_ptr<EditorHarness> harness = std::make_unique<EditorHarness>();
};

TEST_F(EditorWindow, ReportsItsSizeAndEditorBeforeAnyOpen) {
    // 273 is 256 + 16 + 1, the VST 2 flags for a synth, for replacing processing and for having an
    // editor.
    EXPECT_EQ(harness->effect()->flags, 273);
    ERect* rect = nullptr;
    EXPECT_EQ(harness->dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 178);
    EXPECT_EQ(rect->right, 720);
    // Asking for the size must not create the window as a side effect.
    EXPECT_EQ(harness->frame(), nullptr);
    EXPECT_FALSE(harness->editor().isOpen());
}

// Expected cells as left, top, right, bottom in window pixels, written out as literals so that an
// error in the layout functions cannot hide itself.
struct RowCase {
    int index;
    CRect name, slider, display, value;
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// raw bytes.
std::ostream& operator<<(std::ostream& out, const RowCase& c) {
    return out << "parameter " << c.index;
}

// EditorWindow already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EditorRow : public EditorWindow, public ::testing::WithParamInterface<RowCase> {};

TEST_P(EditorRow, CellsSitWhereTheGridPutsThem) {
    const RowCase& row = GetParam();
    ASSERT_TRUE(harness->openOffscreen());
    harness->idle();
    const auto px = pixels();
    EXPECT_TRUE(orvanta::test::textIn(px, row.name, kYellowCColor));
    EXPECT_TRUE(orvanta::test::sliderDrawn(px, row.slider, handleAt(row.index),
                                           orvanta::kTrackBitmap, orvanta::kHandleBitmap));
    EXPECT_TRUE(orvanta::test::framedBy(px, row.display, kGreyCColor));
    EXPECT_TRUE(orvanta::test::textIn(px, row.display, kGreyCColor));
    EXPECT_TRUE(orvanta::test::textIn(px, row.value, kWhiteCColor));
}

// Rows are 16 pixels high from y = 40, with indices 0 to 7 on the left and the rest 360 pixels
// further right. Index 7 starts at 40 + 7 * 16 = 152, and index 14 is the seventh row on the
// right, at 40 + 6 * 16 = 136. The last argument names the tests, so the indices must be unique.
INSTANTIATE_TEST_SUITE_P(
    Grid, EditorRow,
    ::testing::Values(
        RowCase{0, {10, 40, 50, 56}, {60, 40, 220, 56}, {230, 40, 260, 56}, {270, 40, 350, 56}},
        RowCase{
            7, {10, 152, 50, 168}, {60, 152, 220, 168}, {230, 152, 260, 168}, {270, 152, 350, 168}},
        RowCase{8, {370, 40, 410, 56}, {420, 40, 580, 56}, {590, 40, 620, 56}, {630, 40, 710, 56}},
        RowCase{9, {370, 56, 410, 72}, {420, 56, 580, 72}, {590, 56, 620, 72}, {630, 56, 710, 72}},
        RowCase{14,
                {370, 136, 410, 152},
                {420, 136, 580, 152},
                {590, 136, 620, 152},
                {630, 136, 710, 152}}),
    [](const auto& info) { return "Parameter" + std::to_string(info.param.index); });

TEST_F(EditorWindow, EverythingOutsideTheCellsIsBlack) {
    ASSERT_TRUE(harness->openOffscreen());
    harness->idle();
    EXPECT_TRUE(orvanta::test::blackOutsideCells(pixels()));
    // The right column's last row holds no cells at all.
    for (CCoord y = 152; y < 168; ++y) {
        // Index 14 ends at y = 152, so the eighth row of this half, 152 to 168, must be empty from
        // x = 360 to the window's edge.
        for (CCoord x = 360; x < 720; ++x) {
            ASSERT_EQ(harness->pixel(x, y), kBlackCColor) << x << "," << y;
        }
    }
    std::cout << "picture: " << harness->savePicture(std::string("editor_") + kVariantName + ".png")
              << "\n";
}

TEST_F(EditorWindow, HandlesSitAtTheirValues) {
    // Left edges worked out by hand, which pins the formula in handleAt. Sustain is 0.49 / 0.99 =
    // 0.4949, times 147 is 72.76, so 72. The last case is a parameter that starts at 0: index 0 in
    // one instrument and index 1 in the other.
    struct Case {
        int index;
        CCoord handleLeft;
    };
    // Attack at 0.25, Sustain at its default (0.5 - 0.01) / (1 - 0.01), Vol at 1.
    const Case cases[] = {{4, 36}, {6, 72}, {14, 147}, {kSubtractive ? 0 : 1, 0}};
    ASSERT_TRUE(harness->openOffscreen());
    harness->idle();
    for (const Case& c : cases) {
        const CRect cell = harness->editor().getSlider(c.index)->getViewSize();
        EXPECT_EQ(orvanta::test::handleLeftEdge(pixels(), cell, orvanta::kTrackBitmap),
                  c.handleLeft)
            << c.index;
        EXPECT_TRUE(orvanta::test::sliderDrawn(pixels(), cell, c.handleLeft, orvanta::kTrackBitmap,
                                               orvanta::kHandleBitmap))
            << c.index;
    }
    // With the formula confirmed by the cases above, handleAt can supply the expected position for
    // all rows.
    for (int i = 0; i < kNumParams; ++i) {
        const CRect cell = harness->editor().getSlider(i)->getViewSize();
        EXPECT_TRUE(orvanta::test::sliderDrawn(pixels(), cell, handleAt(i), orvanta::kTrackBitmap,
                                               orvanta::kHandleBitmap))
            << i;
    }
}

// valueText is the value, a space and the unit, so a parameter without a unit ends in a space, as
// in "Off ". normalized is the 0 to 1 value with two decimals.
struct TextCase {
    int index;
    const char* name;
    const char* valueText;
    const char* normalized;
};

const TextCase kKorvelTexts[] = {
    {0, "noise", "Off ", "0.00"},          {1, "Tremolo", "On ", "1.00"},
    {2, "LFOfreq", "1.000000 Hz", "0.03"}, {3, "VCF-LFO", "On ", "1.00"},
    {4, "Attack", "0.500000 s", "0.25"},   {5, "Decay", "0.500000 s", "0.25"},
    {6, "Sustain", "-6.02060 dB", "0.49"}, {7, "Release", "0.500000 s", "0.25"},
    {8, "fBypass", "On ", "1.00"},         {9, "fQual", "0.100000 ", "0.00"},
    {10, "fAtt", "0.500000 s", "0.25"},    {11, "fDec", "0.500000 s", "0.25"},
    {12, "fSus", "-6.02060 dB", "0.49"},   {13, "fRel", "0.500000 s", "0.25"},
    {14, "Vol", "0.000000 dB", "1.00"},
};

// A gain of zero reads "-oo", and Amp3 at 0.333 gives 20 * log10(0.333) = -9.55111.
const TextCase kLunderTexts[] = {
    {0, "Amp1", "0.000000 dB", "1.00"},    {1, "Amp2", "-oo dB", "0.00"},
    {2, "Amp3", "-9.55111 dB", "0.33"},    {3, "Amp4", "-oo dB", "0.00"},
    {4, "Attack", "0.500000 s", "0.25"},   {5, "Decay", "0.500000 s", "0.25"},
    {6, "Sustain", "-6.02060 dB", "0.49"}, {7, "Release", "0.500000 s", "0.25"},
    {8, "fBypass", "On ", "1.00"},         {9, "fQual", "0.100000 ", "0.00"},
    {10, "fAtt", "1.000000 s", "0.00"},    {11, "fDec", "0.500000 s", "0.25"},
    {12, "fSus", "-6.02060 dB", "0.49"},   {13, "fRel", "0.500000 s", "0.25"},
    {14, "Vol", "0.000000 dB", "1.00"},
};

TEST_F(EditorWindow, CellTextsRightAfterConstruction) {
    ASSERT_TRUE(harness->openOffscreen());
    // Both tables must keep the same length: the conditional then yields an array that the loop
    // can walk, whereas different lengths would decay to pointers and not compile. No idle runs
    // before this, so the texts have to be right from the open itself.
    for (const TextCase& c : kSubtractive ? kKorvelTexts : kLunderTexts) {
        CEditor& editor = harness->editor();
        EXPECT_STREQ(editor.getNameLabel(c.index)->getText(), c.name);
        EXPECT_STREQ(editor.getValueLabel(c.index)->getText(), c.valueText) << c.name;
        char normalized[32];
        editor.getValueDisplay(c.index)->getDisplayText(normalized, sizeof(normalized));
        EXPECT_STREQ(normalized, c.normalized) << c.name;
        EXPECT_EQ(editor.getValueLabel(c.index)->getHoriAlign(), kRightText);
        EXPECT_EQ(editor.getNameLabel(c.index)->getHoriAlign(), kLeftText);
        EXPECT_EQ(editor.getValueDisplay(c.index)->getHoriAlign(), kCenterText);
    }
}

// The name as a label of the same font, size and colour draws it with nothing to clip it.
CFrame* unclippedName(const char* name, int size) {
    // The caller owns the returned frame and must release it with forget(). Its 200 pixels leave
    // far more room than a 40 pixel name cell.
    auto* frame = new CFrame(CRect(0, 0, 200, orvanta::layout::kRowHeight), nullptr, nullptr,
                             FrameSurface::Offscreen);
    auto* label = new CTextLabel(CRect(0, 0, 200, orvanta::layout::kRowHeight), name);
    label->setHoriAlign(kLeftText);
    label->setFont(CFontDesc{kNormalFontSmall.name, size, kNormalFontSmall.style});
    label->setFontColor(kYellowCColor);
    label->setBackColor(kBlackCColor);
    label->setFrameColor(kBlackCColor);
    frame->addView(label);
    // Draws the label, so that the caller can read its pixels at once.
    frame->idle();
    return frame;
}

// Every name reads in full: its cell shows, from the cell's left edge, exactly what the name
// drawn with room to spare shows at one size from 11 pixels down to 8, a size at which nothing
// of it lies beyond the cell.
TEST_F(EditorWindow, EveryNameReadsInFull) {
    ASSERT_TRUE(harness->openOffscreen());
    harness->idle();
    for (int i = 0; i < kNumParams; ++i) {
        const char* name = harness->editor().getNameLabel(i)->getText();
        const CRect cell = orvanta::layout::nameCell(i);
        int shownAt = 0;
        // Tries the largest size first and stops at the first match; shownAt stays 0 if none fits.
        for (int size = kNormalFontSmall.size; size >= 8 && shownAt == 0; --size) {
            CFrame* reference = unclippedName(name, size);
            bool same = true;
            for (CCoord y = 0; y < cell.height(); ++y) {
                for (CCoord x = 0; x < 200; ++x) {
                    const CColor expected = reference->getPixel(x, y);
                    // Inside the cell the pixels must be equal. Beyond it, x from 40 to 199 for a
                    // 40 pixel cell, the reference must be black, or the name would be cut off at
                    // this size.
                    if (x >= cell.width()
                            ? expected != kBlackCColor
                            : harness->pixel(cell.left + x, cell.top + y) != expected) {
                        same = false;
                    }
                }
            }
            // Each size builds a new frame, so it is released on every round, match or not.
            reference->forget();
            shownAt = same ? size : 0;
        }
        EXPECT_NE(shownAt, 0) << name << " is not shown in full at any size from 11 to 8 pixels";
    }
}

TEST_F(EditorWindow, ReadOnlyRowIsGreenWithMarkerAndTakesNoInput) {
    constexpr int kRow = 5;
    orvanta::ParamDesc rows[kNumParams];
    // Works on a copy because the shared table is constant; memcpy relies on ParamDesc being
    // trivially copyable.
    std::memcpy(rows, orvanta::kVariantParams, sizeof(rows));
    for (orvanta::ParamDesc& row : rows) {
        // Matches the index stored in the row, so the table need not be sorted by it.
        if (row.index == kRow) {
            row.readOnly = 1;
        }
    }
    harness = std::make_unique<EditorHarness>(rows);
    ASSERT_TRUE(harness->openOffscreen());
    harness->idle();
    CEditor& editor = harness->editor();
    const auto px = pixels();
    EXPECT_TRUE(orvanta::test::textIn(px, editor.getNameLabel(kRow)->getViewSize(), kGreenCColor));
    EXPECT_TRUE(orvanta::test::textIn(px, editor.getValueLabel(kRow)->getViewSize(), kGreenCColor));
    // The marker stands where a handle at 0.25 would, at 36, but both bitmaps are the read-only
    // ones.
    EXPECT_TRUE(orvanta::test::sliderDrawn(px, editor.getSlider(kRow)->getViewSize(), 36,
                                           orvanta::kReadOnlyTrackBitmap,
                                           orvanta::kReadOnlyMarkerBitmap));
    // Its neighbours are normal rows.
    EXPECT_TRUE(
        orvanta::test::textIn(px, editor.getNameLabel(kRow + 1)->getViewSize(), kYellowCColor));

    harness->clearCalls();
    CFrame* frame = harness->frame();
    const CRect cell = editor.getSlider(kRow)->getViewSize();
    // 100 pixels in is well away from the marker at 36, so a row that wrongly took input would
    // leave 0.25. 8 is the middle of the 16 pixel row.
    const CPoint inside(cell.left + 100, cell.top + 8);
    frame->onMouseDown(inside, kLButton);
    frame->onMouseMoved({inside.x + 30, inside.y}, kLButton);
    frame->onMouseUp({inside.x + 30, inside.y}, kLButton);
    // After the plain drag, Ctrl-click and the wheel are tried too, as both change a normal row.
    frame->onMouseDown(inside, kLButton | kControl);
    frame->onWheel(inside, 1.0f, 0);
    harness->idle();
    EXPECT_TRUE(harness->editCalls().empty());
    EXPECT_EQ(editor.getSlider(kRow)->getValue(), 0.25f);
    EXPECT_EQ(harness->plugin().getParameter(kRow), 0.25f);
}

TEST_F(EditorWindow, SecondOpenShowsTheValuesCurrentThen) {
    ASSERT_TRUE(harness->openOffscreen());
    harness->idle();
    harness->close();
    // Changed while no window exists, so the reopened editor can only get it from the plug-in. 1.0
    // reads as 2 seconds and puts the handle at 147.
    harness->setParameter(4, 1.0f);
    ASSERT_TRUE(harness->openOffscreen());
    harness->idle();
    EXPECT_STREQ(harness->editor().getValueLabel(4)->getText(), "2.000000 s");
    EXPECT_TRUE(orvanta::test::sliderDrawn(pixels(), {60, 104, 220, 120}, 147,
                                           orvanta::kTrackBitmap, orvanta::kHandleBitmap));
}

TEST_F(EditorWindow, OpenWhileOpenRebuildsTheWindowOnce) {
    ASSERT_TRUE(harness->openOffscreen());
    harness->idle();
    harness->setParameter(4, 1.0f);
    ASSERT_TRUE(harness->openOffscreen());
    ASSERT_NE(harness->frame(), nullptr);
    // Four views a parameter: name, slider, normalized display and value. Views left over from the
    // first open would raise the count.
    EXPECT_EQ(harness->frame()->getNbViews(), 4 * kNumParams);
    EXPECT_EQ(harness->editor().getSlider(4)->getFrame(), harness->frame());
    EXPECT_STREQ(harness->editor().getValueLabel(4)->getText(), "2.000000 s");
}

TEST_F(EditorWindow, OpensAndCloses200Times) {
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(harness->openOffscreen()) << i;
        harness->idle();
        harness->close();
        ASSERT_EQ(harness->frame(), nullptr) << i;
        // Closing must also drop the editor's pointers to its controls, which go with the frame.
        ASSERT_EQ(harness->editor().getSlider(0), nullptr) << i;
    }
}

TEST_F(EditorWindow, DestroyedWhileOpenReleasesTheWindow) {
    ASSERT_TRUE(harness->openOffscreen());
    harness->idle();
    harness.reset();  // effClose without effEditClose; the leak checker sees anything left
}

TEST_F(EditorWindow, OpenFailsCleanlyWithoutItsBitmapsAndWorksLater) {
    orvanta::test::hideEditorBitmaps();
    // EXPECT and not ASSERT until the bitmaps are restored: an early return would leave them
    // hidden for later tests in the same process.
    EXPECT_FALSE(harness->openOffscreen());
    EXPECT_EQ(harness->frame(), nullptr);
    EXPECT_FALSE(harness->editor().isOpen());
    harness->idle();
    // The plug-in still keeps the value, which is why the later open shows 2 seconds.
    harness->setParameter(4, 1.0f);  // ignored while closed
    orvanta::test::restoreEditorBitmaps();
    EXPECT_TRUE(harness->openOffscreen());
    harness->idle();
    EXPECT_STREQ(harness->editor().getValueLabel(4)->getText(), "2.000000 s");
}

TEST_F(EditorWindow, EditorOpcodesWithoutWindowAreQuiet) {
    EXPECT_EQ(harness->dispatch(effEditIdle), 0);
    EXPECT_EQ(harness->dispatch(effEditClose), 0);
    // With no window the key is not taken and the answer is 0; an open editor answers 1 once a
    // slider has been clicked.
    EXPECT_EQ(harness->dispatch(effEditKeyDown, 0, VKEY_RIGHT, nullptr, 0.0f), 0);
    EXPECT_EQ(harness->frame(), nullptr);
}

}  // namespace
