// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor and the plug-in's parameters in step both ways: changes from the host shown at the
// next idle, slider gestures sent to the host as automation.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/editor_bitmaps.h"
#include "params/param_ids.h"
#include "params/synth_variant.h"
#include "tests/editor/editor_harness.h"
#include "tests/editor/editor_pixels.h"

namespace {

using orvanta::kNumParams;
using orvanta::test::EditorHarness;
using orvanta::test::RecordedCall;

// Drives an offscreen editor from both ends and checks that slider, texts, plug-in parameter and
// recorded host calls agree. Host changes go in through setParameter and reach the picture at
// idle(); gestures go in through the frame's mouse and wheel methods, or as keys through the
// dispatcher, and come out of editCalls() as a begin, automate and end series. Tests that count
// calls run clearCalls() after their preparation, so only the gesture is counted. The EditorSync
// fixture opens the window for its tests, while the read-only test builds its own harness because
// it needs changed parameter rows.
constexpr bool kSubtractive = orvanta::kSynthVariant == orvanta::SynthVariant::Subtractive;

// The pointer x over slider index at which its handle's centre stands on value.
CCoord pointerFor(const CEditor& editor, int index, float value) {
    // The handle's centre lies 5 pixels from its left edge, and its left edge travels 147 pixels.
    // The cast truncates, so a press may give slightly less than the value asked for: 0.55 * 147 =
    // 80.85 lands on pixel 80, and 80 / 147 is 0.544.
    return editor.getSlider(index)->getViewSize().left + 5 + static_cast<CCoord>(value * 147.0f);
}

CCoord middleOf(const CEditor& editor, int index) {
    const CRect cell = editor.getSlider(index)->getViewSize();
    return (cell.top + cell.bottom) / 2;
}

// Asks the display control for the text it makes of its present value, so the check covers its
// formatting as well as the number behind it.
std::string normalizedText(const CEditor& editor, int index) {
    char text[32];
    editor.getValueDisplay(index)->getDisplayText(text, sizeof(text));
    return text;
}

class EditorSync : public ::testing::Test {
  protected:
    // A failed assertion here keeps the test body from running, so the tests can use frame()
    // without checking that the window opened.
    void SetUp() override {
        ASSERT_TRUE(harness.openOffscreen());
        harness.idle();
    }

    // Reads the harness anew at each call, so a reader made after an idle or a reopening sees the
    // picture of that moment.
    orvanta::test::PixelReader pixels() {
        return [this](CCoord x, CCoord y) { return harness.pixel(x, y); };
    }
    CEditor& editor() { return harness.editor(); }
    CFrame& frame() { return *harness.frame(); }

    EditorHarness harness;
};

// No window exists when the parameter changes, so the new one has to take the value from the
// plug-in rather than from a change notice sent to an open editor.
TEST_F(EditorSync, ChangeWhileClosedIsReadAfreshAtTheNextOpen) {
    harness.close();
    harness.setParameter(orvanta::param::kAttack, 0.5f);
    ASSERT_TRUE(harness.openOffscreen());
    harness.idle();
    const CRect cell = editor().getSlider(orvanta::param::kAttack)->getViewSize();
    // The left edge stands at 0.5 * 147 = 73.5 pixels, truncated to 73.
    EXPECT_EQ(orvanta::test::handleLeftEdge(pixels(), cell, orvanta::kTrackBitmap), 73);
    EXPECT_EQ(normalizedText(editor(), orvanta::param::kAttack), "0.50");
    EXPECT_STREQ(editor().getValueLabel(orvanta::param::kAttack)->getText(), "1.000000 s");
}

TEST_F(EditorSync, ChangeWhileOpenShowsAtTheNextIdleAndLeavesTheNameAlone) {
    const CRect name = editor().getNameLabel(orvanta::param::kAttack)->getViewSize();
    const CRect slider = editor().getSlider(orvanta::param::kAttack)->getViewSize();
    const CRect display = editor().getValueDisplay(orvanta::param::kAttack)->getViewSize();
    // The whole name cell is recorded, so the loop at the end catches a single pixel altered by
    // the redraw of its neighbours.
    std::vector<CColor> nameBefore;
    for (CCoord y = name.top; y < name.bottom; ++y) {
        for (CCoord x = name.left; x < name.right; ++x) {
            nameBefore.push_back(harness.pixel(x, y));
        }
    }
    std::vector<CColor> displayBefore;
    // One row of pixels, 8 below the cell's top, stands for the normalized text: it only has to
    // differ once 0.25 has become 0.50.
    for (CCoord x = display.left; x < display.right; ++x) {
        displayBefore.push_back(harness.pixel(x, display.top + 8));
    }

    harness.setParameter(orvanta::param::kAttack, 0.5f);
    // Nothing moves before the idle.
    EXPECT_EQ(editor().getSlider(orvanta::param::kAttack)->getValue(), 0.25f);
    EXPECT_STREQ(editor().getValueLabel(orvanta::param::kAttack)->getText(), "0.500000 s");
    // The picture still shows the old value: 0.25 * 147 = 36.75, truncated to 36.
    EXPECT_EQ(orvanta::test::handleLeftEdge(pixels(), slider, orvanta::kTrackBitmap), 36);

    harness.idle();
    EXPECT_EQ(orvanta::test::handleLeftEdge(pixels(), slider, orvanta::kTrackBitmap), 73);
    EXPECT_STREQ(editor().getValueLabel(orvanta::param::kAttack)->getText(), "1.000000 s");
    EXPECT_EQ(normalizedText(editor(), orvanta::param::kAttack), "0.50");
    std::vector<CColor> displayAfter;
    for (CCoord x = display.left; x < display.right; ++x) {
        displayAfter.push_back(harness.pixel(x, display.top + 8));
    }
    EXPECT_NE(displayAfter, displayBefore) << "the normalized value was redrawn";
    std::size_t i = 0;
    for (CCoord y = name.top; y < name.bottom; ++y) {
        for (CCoord x = name.left; x < name.right; ++x) {
            ASSERT_EQ(harness.pixel(x, y), nameBefore[i++]) << x << "," << y;
        }
    }
}

// While the button is held, the slider and its normalized text follow the pointer freely, although
// the parameter knows only two states. The value text turns from Off to On between 0.45 and 0.54.
// Releasing the button does not make the handle jump; the switch's own value of 1 appears only
// when the window is opened again.
TEST_F(EditorSync, DraggingASwitchShowsItsTextAndTheSlidersOwnPosition) {
    // Korvel's "noise"; the additive instrument's first switch is "fBypass".
    constexpr int kSwitch = kSubtractive ? orvanta::param::kNoise : orvanta::param::kFilterBypass;
    const CCoord y = middleOf(editor(), kSwitch);
    struct Step {
        float position;
        const char* valueText;
        const char* normalized;
    };
    frame().onMouseDown({pointerFor(editor(), kSwitch, 0.2f), y}, kLButton);
    // The normalized texts come from whole pixels: 0.73 * 147 truncates to 107 and 107 / 147 reads
    // 0.73, while 0.55 comes back as 0.54. The trailing space in the value texts is the separator
    // before a unit, which a switch leaves empty.
    for (const Step& step : {Step{0.2f, "Off ", "0.20"}, Step{0.73f, "On ", "0.73"},
                             Step{0.55f, "On ", "0.54"}, Step{0.45f, "Off ", "0.45"}}) {
        frame().onMouseMoved({pointerFor(editor(), kSwitch, step.position), y}, kLButton);
        harness.idle();
        EXPECT_STREQ(editor().getValueLabel(kSwitch)->getText(), step.valueText) << step.position;
        EXPECT_EQ(normalizedText(editor(), kSwitch), step.normalized) << step.position;
    }
    // The last step left the switch at Off, so the pointer returns to 0.73 to end the drag on the
    // On side, away from 1.
    frame().onMouseMoved({pointerFor(editor(), kSwitch, 0.73f), y}, kLButton);
    frame().onMouseUp({pointerFor(editor(), kSwitch, 0.73f), y}, kLButton);
    harness.idle();
    EXPECT_EQ(normalizedText(editor(), kSwitch), "0.73");

    harness.close();
    ASSERT_TRUE(harness.openOffscreen());
    // Read without an idle, so opening alone must have set the slider to the plug-in's value.
    EXPECT_EQ(editor().getSlider(kSwitch)->getValue(), 1.0f);
    EXPECT_EQ(normalizedText(editor(), kSwitch), "1.00");
}

// The pointer stands at 0.9, so a result of 0.5 shows that the position plays no part in a
// ctrl-click. The label follows from 20 * log10(0.5) = -6.0206 dB.
TEST_F(EditorSync, CtrlClickOnVolSendsHalfAndShowsItsDecibels) {
    harness.clearCalls();
    frame().onMouseDown({pointerFor(editor(), orvanta::param::kVolume, 0.9f),
                         middleOf(editor(), orvanta::param::kVolume)},
                        kLButton | kControl);
    frame().onMouseUp({pointerFor(editor(), orvanta::param::kVolume, 0.9f),
                       middleOf(editor(), orvanta::param::kVolume)},
                      kLButton);
    harness.idle();
    const auto calls = harness.editCalls();
    // The press alone accounts for all three calls; the release after it must add none.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[1].index, orvanta::param::kVolume);
    EXPECT_EQ(calls[1].opt, 0.5f);
    EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
    EXPECT_STREQ(editor().getValueLabel(orvanta::param::kVolume)->getText(), "-6.02060 dB");
    EXPECT_EQ(harness.plugin().getParameter(orvanta::param::kVolume), 0.5f);
}

// A notch is worth 0.1, so 0.95 would become 1.05 and is held at 1. The slider, the plug-in and
// the automation call must all carry the held value.
TEST_F(EditorSync, WheelNotchUpAtNinetyFiveHundredthsGivesOne) {
    harness.setParameter(orvanta::param::kAttack, 0.95f);
    // Brings the slider itself to 0.95 first, as a host change reaches it only at an idle.
    harness.idle();
    harness.clearCalls();
    frame().onWheel({pointerFor(editor(), orvanta::param::kAttack, 0.5f),
                     middleOf(editor(), orvanta::param::kAttack)},
                    1.0f, 0);
    harness.idle();
    EXPECT_EQ(editor().getSlider(orvanta::param::kAttack)->getValue(), 1.0f);
    EXPECT_EQ(harness.plugin().getParameter(orvanta::param::kAttack), 1.0f);
    EXPECT_STREQ(editor().getValueLabel(orvanta::param::kAttack)->getText(), "2.000000 s");
    const auto calls = harness.editCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].opt, 1.0f);
}

// A change of 0.000005 is too small for the parameter table to take over, so the real value and
// its text stay as they were. The slider still moves to the pointer's exact value, and the host
// still gets its automation call.
TEST_F(EditorSync, DragStepBelowTheThresholdMovesOnlyTheSlider) {
    // The host leaves Attack a hair away from where the pointer will put it.
    const float pointerValue = 73.0f / 147.0f;
    harness.setParameter(orvanta::param::kAttack, pointerValue + 0.000005f);
    harness.idle();
    // Copied into a string, so the later comparison does not read the label's own text on both
    // sides.
    const std::string textBefore = editor().getValueLabel(orvanta::param::kAttack)->getText();
    const float realBefore = harness.plugin().parameters().getRealValue(orvanta::param::kAttack);
    harness.clearCalls();

    // The offset is given in whole pixels. Going through pointerFor would multiply 73 / 147 by 147
    // again, and float rounding before the truncation could land on 72.
    const CCoord x = editor().getSlider(orvanta::param::kAttack)->getViewSize().left + 5 + 73;
    frame().onMouseDown({x, middleOf(editor(), orvanta::param::kAttack)}, kLButton);
    frame().onMouseUp({x, middleOf(editor(), orvanta::param::kAttack)}, kLButton);
    harness.idle();
    EXPECT_EQ(editor().getSlider(orvanta::param::kAttack)->getValue(), pointerValue);
    EXPECT_EQ(editor().getValueLabel(orvanta::param::kAttack)->getText(), textBefore);
    EXPECT_EQ(harness.plugin().parameters().getRealValue(orvanta::param::kAttack), realBefore);
    const auto calls = harness.editCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[1].opt, pointerValue) << "the host hears of the movement all the same";
}

// Each gesture must give one begin, its automations and one end, with the same index throughout.
// The drag counts three automations, one for the press and one for each of two moves, so five
// calls in all; the release only ends the edit.
TEST_F(EditorSync, HostHearsBeginAutomationAndEndForTheRightIndex) {
    struct Case {
        const char* gesture;
        int index;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the frame and editor as arguments.
        void (*perform)(CFrame& frame, const CEditor& editor, int index);
        int automations;
    };
    const Case cases[] = {
        {"drag", 5,
         [](CFrame& f, const CEditor& e, int i) {
             const CCoord y = middleOf(e, i);
             f.onMouseDown({pointerFor(e, i, 0.1f), y}, kLButton);
             f.onMouseMoved({pointerFor(e, i, 0.4f), y}, kLButton);
             f.onMouseMoved({pointerFor(e, i, 0.6f), y}, kLButton);
             f.onMouseUp({pointerFor(e, i, 0.6f), y}, kLButton);
         },
         3},
        {"wheel", 11,
         [](CFrame& f, const CEditor& e, int i) {
             f.onWheel({pointerFor(e, i, 0.5f), middleOf(e, i)}, -1.0f, kShift);
         },
         1},
        {"ctrl-click", 13,
         [](CFrame& f, const CEditor& e, int i) {
             // No release follows, so the end of the edit has to come with the press itself.
             f.onMouseDown({pointerFor(e, i, 0.0f), middleOf(e, i)}, kLButton | kControl);
         },
         1},
    };
    for (const Case& c : cases) {
        harness.clearCalls();
        c.perform(frame(), editor(), c.index);
        const auto calls = harness.editCalls();
        ASSERT_EQ(calls.size(), static_cast<std::size_t>(c.automations + 2)) << c.gesture;
        EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit) << c.gesture;
        EXPECT_EQ(calls.back().opcode, audioMasterEndEdit) << c.gesture;
        for (std::size_t i = 1; i + 1 < calls.size(); ++i) {
            EXPECT_EQ(calls[i].opcode, audioMasterAutomate) << c.gesture;
        }
        for (const RecordedCall& call : calls) {
            EXPECT_EQ(call.index, c.index) << c.gesture;
        }
        // The call before the end is the last automation, and its value must be the one the
        // plug-in is left with.
        EXPECT_EQ(calls[calls.size() - 2].opt, harness.plugin().getParameter(c.index)) << c.gesture;
    }
}

// Keys act on a slider only once it has been edited. The wheel takes Attack from 0.25 to 0.35 and
// gives it the focus, then the right key adds 0.1 for 0.45, and the down key with shift takes off
// 0.01 for 0.44.
TEST_F(EditorSync, HostKeysStepTheSliderLastEdited) {
    EXPECT_EQ(harness.dispatch(effEditKeyDown, 0, VKEY_RIGHT, nullptr, 0.0f), 0)
        << "no slider has the focus yet";
    frame().onWheel({pointerFor(editor(), orvanta::param::kAttack, 0.5f),
                     middleOf(editor(), orvanta::param::kAttack)},
                    1.0f, 0);
    ASSERT_NEAR(harness.plugin().getParameter(orvanta::param::kAttack), 0.35f, 1e-6f);
    // Drops the wheel's own calls, which would otherwise add to the count below.
    harness.clearCalls();
    EXPECT_EQ(harness.dispatch(effEditKeyDown, 0, VKEY_RIGHT, nullptr, 0.0f), 1);
    EXPECT_EQ(harness.dispatch(effEditKeyUp, 0, VKEY_RIGHT, nullptr, 0.0f), 1);
    EXPECT_NEAR(harness.plugin().getParameter(orvanta::param::kAttack), 0.45f, 1e-6f);
    EXPECT_EQ(harness.dispatch(effEditKeyDown, 0, VKEY_DOWN, nullptr, MODIFIER_SHIFT), 1);
    EXPECT_NEAR(harness.plugin().getParameter(orvanta::param::kAttack), 0.44f, 1e-6f);
    // A character that is no slider key is answered with 0, so the host may use it itself.
    EXPECT_EQ(harness.dispatch(effEditKeyDown, 'x', 0, nullptr, 0.0f), 0);
    const auto calls = harness.editCalls();
    // Two key steps of three calls each; the key release and the 'x' add nothing.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[0].index, orvanta::param::kAttack);
    harness.idle();
    char display[32] = {};
    // The expected text is built from the plug-in's own display string, so the check does not
    // depend on how a value such as 0.44 is rounded.
    harness.plugin().getParameterDisplay(orvanta::param::kAttack, display);
    EXPECT_EQ(std::string(editor().getValueLabel(orvanta::param::kAttack)->getText()),
              std::string(display) + " s");
}

TEST(EditorReadOnlyRow, FollowsThePluginAtEveryIdle) {
    constexpr int kRow = 9;
    // A copy is changed because the variant's table is shared by the other tests. It is declared
    // before the harness, so it outlives the plug-in built from it.
    orvanta::ParamDesc rows[kNumParams];
    std::memcpy(rows, orvanta::kVariantParams, sizeof(rows));
    for (orvanta::ParamDesc& row : rows) {
        // The row is found by its index field, so the test does not rely on the order of the
        // table.
        if (row.index == kRow) {
            row.readOnly = 1;
        }
    }
    EditorHarness harness(rows);
    ASSERT_TRUE(harness.openOffscreen());
    harness.idle();
    auto& table = const_cast<orvanta::ParamTable&>(harness.plugin().parameters());
    const auto px = [&](CCoord x, CCoord y) { return harness.pixel(x, y); };
    const CRect cell = harness.editor().getSlider(kRow)->getViewSize();
    // The marker is expected at 110, 14 and 147 pixels, truncated from 110.25, 14.7 and 147, so it
    // moves both ways and reaches the far end.
    for (float value : {0.75f, 0.1f, 1.0f}) {
        table.updateRealValue(kRow, value);  // the plug-in changes the row by itself
        harness.setParameter(kRow, 0.3f);    // the host cannot
        harness.idle();
        harness.idle();
        const float shown = harness.plugin().getParameter(kRow);
        // The host's 0.3 came after the plug-in's change, so it would show here if a read-only row
        // accepted it.
        EXPECT_NEAR(shown, value, 1e-6f);
        EXPECT_EQ(harness.editor().getSlider(kRow)->getValue(), shown);
        EXPECT_TRUE(orvanta::test::sliderDrawn(px, cell, static_cast<CCoord>(shown * 147.0f),
                                               orvanta::kReadOnlyTrackBitmap,
                                               orvanta::kReadOnlyMarkerBitmap))
            << value;
        char display[32] = {};
        harness.plugin().getParameterDisplay(kRow, display);
        EXPECT_EQ(std::string(harness.editor().getValueLabel(kRow)->getText()),
                  std::string(display) + " ");
    }
}

}  // namespace
