// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor over a parameter contract of the test's own, with no plug-in format in between:
// what any format's wrapper (or a program of its own) gets when it answers the contract.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/ceditor.h"
#include "editor/edited_parameters.h"
#include "params/param_table.h"
#include "tests/editor/editor_harness.h"

namespace {

using orvanta::kNumParams;

// Answers from a parameter table, as a wrapper does, and writes down the edit calls.
class TableContract : public orvanta::EditedParameters {
  public:
    float value(int index) const override { return table.getParameter(index); }
    void name(int index, char* text) const override { table.getParameterName(index, text); }
    void display(int index, char* text) const override {
        table.getParameterDisplay(index, text, 44100.0f);
    }
    void label(int index, char* text) const override { table.getParameterLabel(index, text); }
    bool isReadOnly(int index) const override { return table.isReadOnly(index); }
    void beginEdit(int index) override { calls.push_back("begin " + std::to_string(index)); }
    void performEdit(int index, float value) override {
        // Only the index is logged; the value goes into the table, where the drag test compares it
        // with the slider.
        calls.push_back("perform " + std::to_string(index));
        table.setParameter(index, value);
    }
    void endEdit(int index) override { calls.push_back("end " + std::to_string(index)); }
    // Counted apart from calls, so that idling during a drag does not break the expected begin,
    // perform, end sequence.
    void hostIdle() override { ++hostIdles; }

    orvanta::ParamTable table;
    std::vector<std::string> calls;
    int hostIdles = 0;
};

class EditorOverAContract : public ::testing::Test {
  protected:
    void SetUp() override {
        // The surface has to be chosen before open, which gets no parent window here. The idle
        // afterwards leaves a drawn window for the tests to read.
        editor.setFrameSurface(FrameSurface::Offscreen);
        ASSERT_TRUE(editor.open(nullptr));
        editor.idle();
    }

    TableContract parameters;
    // Built from parameters, so it must be declared after it; it is then also destroyed first.
    CEditor editor{parameters};
};

TEST_F(EditorOverAContract, ShowsTheSameWindowAsTheVstPlugin) {
    orvanta::test::EditorHarness vst;
    ASSERT_TRUE(vst.openOffscreen());
    vst.idle();
    ASSERT_EQ(editor.width(), 720);
    // Counting instead of asserting on each pixel gives one failure that tells how much of the
    // window differs.
    int differing = 0;
    for (CCoord y = 0; y < editor.height(); ++y) {
        for (CCoord x = 0; x < editor.width(); ++x) {
            differing += editor.getFrame()->getPixel(x, y) != vst.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(EditorOverAContract, ADragIsOneGestureOfEditsAndTheHostIdlesMeanwhile) {
    constexpr int kIndex = 5;
    const CRect cell = editor.getSlider(kIndex)->getViewSize();
    const CCoord y = (cell.top + cell.bottom) / 2;
    CFrame& frame = *editor.getFrame();
    // One press, two moves and a release in the same row, at 20, 60 and 90 pixels from the cell's
    // left edge.
    frame.onMouseDown({cell.left + 20, y}, kLButton);
    frame.onMouseMoved({cell.left + 60, y}, kLButton);
    frame.onMouseMoved({cell.left + 90, y}, kLButton);
    frame.onMouseUp({cell.left + 90, y}, kLButton);

    // The shortest valid gesture is begin, one perform and end. Stopping here on fewer also keeps
    // front and back from being called on an empty vector.
    ASSERT_GE(parameters.calls.size(), 3u);
    EXPECT_EQ(parameters.calls.front(), "begin 5");
    EXPECT_EQ(parameters.calls.back(), "end 5");
    // Writing i + 1 < size() leaves out the last entry without subtracting from an unsigned size.
    for (std::size_t i = 1; i + 1 < parameters.calls.size(); ++i) {
        EXPECT_EQ(parameters.calls[i], "perform 5");
    }
    EXPECT_FLOAT_EQ(parameters.table.getParameter(kIndex), editor.getSlider(kIndex)->getValue());
    EXPECT_GE(parameters.hostIdles, 1) << "a drag lets the host idle";
}

TEST_F(EditorOverAContract, ReadOnlyRowsTakeNoEditsAndChangesShowAtIdle) {
    for (int index = 0; index < kNumParams; ++index) {
        if (!parameters.isReadOnly(index)) {
            continue;
        }
        const CRect cell = editor.getSlider(index)->getViewSize();
        editor.getFrame()->onMouseDown({cell.left + 40, (cell.top + cell.bottom) / 2}, kLButton);
    }
    EXPECT_TRUE(parameters.calls.empty());

    parameters.table.setParameter(4, 0.75f);
    // The table holds the new value and the editor is told of it, but the slider must keep its old
    // value until idle runs. 0.75 is exact in a float, so the comparisons can be exact.
    editor.setParameter(4, 0.75f);
    EXPECT_NE(editor.getSlider(4)->getValue(), 0.75f)
        << "shown at idle, not on the caller's thread";
    editor.idle();
    EXPECT_EQ(editor.getSlider(4)->getValue(), 0.75f);
    char text[32] = {};
    editor.getValueDisplay(4)->getDisplayText(text, sizeof(text));
    EXPECT_STREQ(text, "0.75");
}

}  // namespace
