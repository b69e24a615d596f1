// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The horizontal slider: where it draws its handle and how it takes mouse and keyboard input.
#include <gtest/gtest.h>

#include <cstdio>

#include "editor/editor_bitmaps.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"
#include "platform/gui/horizontal_slider.h"
#include "tests/platform/gui/gui_recorders.h"

namespace {

using orvanta::test::EventLog;
using orvanta::test::RecordingEditor;
using orvanta::test::RecordingListener;
using Log = std::vector<std::string>;

// A slider laid out as in the editor: 160 x 16 at x 60, handle travel 147, drawn 1 lower.
constexpr CRect kSliderRect(60, 40, 220, 56);
constexpr long kTag = 3;
// The pointer x at which the handle's centre stands on value v.
constexpr CCoord pointerAt(float v) {
    // The 5 is the distance from the handle's left edge to its centre. The cast drops the
    // fraction: for v = 0.5 the travel is 73.5, cut to 73, so the pointer stands at 138 and a
    // press there gives 73/147 (about 0.4966) rather than 0.5.
    return 60 + 5 + static_cast<CCoord>(v * 147.0f);
}

// Holds one slider in an offscreen frame, wired to an editor and a listener that share one log.
// Frame and bitmaps are reference counted: TearDown forgets the frame first, then the fixture's
// own hold on the two bitmaps. The slider gets no forget() here because addView hands it to the
// frame.
class SliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bitmaps below are created from resource ids, so the table has to be registered
        // before them.
        orvanta::gui::setBitmapResources(&orvanta::kEditorBitmaps);
        frame = new CFrame(CRect(0, 0, 280, 96), nullptr, &editor, FrameSurface::Offscreen);
        ASSERT_TRUE(frame->isValid());
        track = new CBitmap(orvanta::kTrackBitmap);
        handle = new CBitmap(orvanta::kHandleBitmap);
        // The two x values bound the handle's left edge, not the pointer: 60 to 207. At the right
        // end the 12 wide handle covers 207 to 218, still inside the slider, which ends before
        // 220.
        slider = new CHorizontalSlider(kSliderRect, &listener, kTag, kSliderRect.left,
                                       kSliderRect.left + 147, handle, track, CPoint(0, 0), kLeft);
        // Puts the 14 high handle on rows 41 to 54, which leaves one row of track above it and one
        // below.
        slider->setOffsetHandle(CPoint(0, 1));
        frame->addView(slider);
    }
    void TearDown() override {
        frame->forget();
        track->forget();
        handle->forget();
    }
    // Clears the log after setting the value, so that a test compares just the events its own
    // input caused.
    void startAt(float value) {
        slider->setValue(value);
        log.entries.clear();
    }

    // Must stay declared ahead of the two recorders: members are initialised in declaration order
    // and both keep a reference to it.
    EventLog log;
    RecordingEditor editor{log};
    RecordingListener listener{log};
    CFrame* frame = nullptr;
    CBitmap* track = nullptr;
    CBitmap* handle = nullptr;
    CHorizontalSlider* slider = nullptr;
};

// The handle's left edge is the clamped value times 147 with the fraction dropped: 0.25 gives
// 36.75 and so 36, and 1.7 counts as 1.0 and gives 147.
struct HandleCase {
    float value;
    CCoord handleLeft;  // from the slider's left edge
};

// Lets the test framework show the value in a failure instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const HandleCase& c) {
    return out << c.value;
}

class SliderHandle : public SliderTest, public ::testing::WithParamInterface<HandleCase> {};

// Rebuilds the expected picture pixel by pixel from the two bitmaps and compares it with the
// frame, so a wrong offset, a missing track or an opaque white pixel all fail at a known x,y.
TEST_P(SliderHandle, DrawsTrackThenHandleWithWhiteTransparent) {
    slider->setValue(GetParam().value);
    // Setting the value just marks the slider dirty; the drawing happens in idle(), so the pixels
    // may be read only after it.
    frame->idle();
    const CCoord handleX = kSliderRect.left + GetParam().handleLeft;
    const CCoord handleY = kSliderRect.top + 1;
    EXPECT_EQ(slider->handleRect(), CRect(handleX, handleY, handleX + 12, handleY + 14));
    for (CCoord y = kSliderRect.top; y < kSliderRect.bottom; ++y) {
        for (CCoord x = kSliderRect.left; x < kSliderRect.right; ++x) {
            CColor expected = track->pixel(x - kSliderRect.left, y - kSliderRect.top);
            // Right and bottom edges are exclusive, as in CRect: for value 0.25 the handle covers
            // x 96 to 107.
            const bool onHandle =
                x >= handleX && x < handleX + 12 && y >= handleY && y < handleY + 14;
            if (onHandle) {
                const CColor h = handle->pixel(x - handleX, y - handleY);
                // White in the handle bitmap counts as transparent, so there the track's pixel
                // stays the expected one.
                if (h != kWhiteCColor) {
                    expected = h;
                }
            }
            ASSERT_EQ(frame->getPixel(x, y), expected) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, SliderHandle,
                         ::testing::Values(HandleCase{0.0f, 0}, HandleCase{0.25f, 36},
                                           HandleCase{(0.5f - 0.01f) / (1.0f - 0.01f), 72},
                                           HandleCase{0.5f, 73}, HandleCase{1.0f, 147},
                                           HandleCase{1.7f, 147}, HandleCase{-0.2f, 0}));

TEST_F(SliderTest, RedrawsOnlyWhenItsValueDiffersFromTheOneDrawn) {
    slider->setValue(0.25f);
    frame->idle();
    EXPECT_FALSE(slider->isDirty());
    // The same value again must leave the slider clean, or each repeated host update would cost a
    // repaint.
    slider->setValue(0.25f);
    EXPECT_FALSE(slider->isDirty());
    slider->setValue(1.0f);
    EXPECT_TRUE(slider->isDirty());
    // The probe at x 210, y 46 lies under the handle when the value is 1.0 (207 to 218) but not
    // when it is 0.25 (96 to 107), so its colour has to change with the redraw.
    const CColor before = frame->getPixel(kSliderRect.left + 147 + 3, kSliderRect.top + 6);
    frame->idle();
    EXPECT_FALSE(slider->isDirty());
    EXPECT_NE(frame->getPixel(kSliderRect.left + 147 + 3, kSliderRect.top + 6), before);
}

// One user gesture: what the slider's value becomes and what its editor and listener hear.
struct GestureCase {
    // Also becomes the suffix of the test's name, so it may hold letters and digits but no spaces.
    const char* name;
    float start;
    // A plain function pointer, so the lambdas below can capture nothing and reach the slider
    // through the frame, the way real input does.
    void (*gesture)(CFrame& frame);
    float expected;
    // Editor and listener entries in one sequence, which fixes that a value change falls between
    // begin and end.
    Log events;
};

// A row inside the slider, which spans y 40 to 55.
constexpr CCoord kY = 48;

std::ostream& operator<<(std::ostream& out, const GestureCase& c) {
    return out << c.name;
}

class SliderGesture : public SliderTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(SliderGesture, ChangesValueInsideOneEdit) {
    const GestureCase& c = GetParam();
    startAt(c.start);
    c.gesture(*frame);
    // The tolerance absorbs float rounding in sums such as 0.6 + 8/147; the log compares values as
    // text with four decimals.
    EXPECT_NEAR(slider->getValue(), c.expected, 1e-5f);
    EXPECT_EQ(log.entries, c.events);
}

// Must keep the same format string as RecordingListener::valueChanged, since the results are
// compared as text.
std::string changed(float value) {
    char text[64];
    std::snprintf(text, sizeof(text), "value %ld %.4f", kTag, static_cast<double>(value));
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Input, SliderGesture,
    ::testing::Values(GestureCase{"PressPutsHandleCentreUnderPointer",
                                  0.0f,
                                  [](CFrame& f) {
                                      // The press alone moves the value: 138 - 65 = 73 pixels, so
                                      // 73/147. The release at the same spot adds no value event.
                                      f.onMouseDown({pointerAt(0.5f), kY}, kLButton);
                                      f.onMouseUp({pointerAt(0.5f), kY}, kLButton);
                                  },
                                  73.0f / 147.0f,
                                  {"begin 3", changed(73.0f / 147.0f), "end 3"}},
                      GestureCase{"DragFollowsPointerAndClamps",
                                  0.0f,
                                  [](CFrame& f) {
                                      // x 65 is the handle's centre at value 0, so the press
                                      // changes nothing and logs just the begin. The move of 49
                                      // pixels then gives 49/147, a third.
                                      f.onMouseDown({65, kY}, kLButton);
                                      f.onMouseMoved({65 + 49, kY}, kLButton);
                                      // Far right of the slider and even of the frame, yet the
                                      // drag goes on and the value is clamped to 1.
                                      f.onMouseMoved({400, kY}, kLButton);
                                      f.onMouseUp({400, kY}, kLButton);
                                  },
                                  1.0f,
                                  {"begin 3", changed(1.0f / 3.0f), changed(1.0f), "end 3"}},
                      GestureCase{"DragPastLeftEndGivesZero",
                                  0.5f,
                                  [](CFrame& f) {
                                      // The press jumps to (100 - 65)/147 = 35/147; the move to x
                                      // 10 would be negative and is clamped to 0.
                                      f.onMouseDown({100, kY}, kLButton);
                                      f.onMouseMoved({10, kY}, kLButton);
                                      f.onMouseUp({10, kY}, kLButton);
                                  },
                                  0.0f,
                                  {"begin 3", changed(35.0f / 147.0f), changed(0.0f), "end 3"}},
                      GestureCase{"ShiftDragMovesATenth",
                                  0.5f,
                                  [](CFrame& f) {
                                      // With Shift the press does not jump to the pointer, so 0.5
                                      // stays and no value event follows. The 147 pixels of full
                                      // travel then count a tenth: 0.5 + 0.1 = 0.6.
                                      f.onMouseDown({100, kY}, kLButton | kShift);
                                      f.onMouseMoved({100 + 147, kY}, kLButton | kShift);
                                      f.onMouseUp({100 + 147, kY}, kLButton);
                                  },
                                  0.6f,
                                  {"begin 3", changed(0.6f), "end 3"}},
                      GestureCase{"ReleasingShiftMidDragGoesOnFromTheValue",
                                  0.5f,
                                  [](CFrame& f) {
                                      // Each change of the Shift state starts a new reference
                                      // point from the current value, so the handle doesn't leap
                                      // to the pointer. The two moves that only change Shift log
                                      // nothing.
                                      f.onMouseDown({100, kY}, kLButton | kShift);
                                      f.onMouseMoved({100 + 147, kY}, kLButton | kShift);
                                      // Shift released in place, then a full-speed move.
                                      f.onMouseMoved({100 + 147, kY}, kLButton);
                                      // Seven pixels at full speed add 7/147 to 0.6.
                                      f.onMouseMoved({100 + 147 + 7, kY}, kLButton);
                                      // Shift held again: a tenth from here on.
                                      f.onMouseMoved({100 + 147 + 7, kY}, kLButton | kShift);
                                      // Ten pixels at a tenth count as one, adding 1/147, for
                                      // about 0.6544 in the end.
                                      f.onMouseMoved({100 + 147 + 17, kY}, kLButton | kShift);
                                      f.onMouseUp({100 + 147 + 17, kY}, kLButton);
                                  },
                                  0.6f + 7.0f / 147.0f + 1.0f / 147.0f,
                                  {"begin 3", changed(0.6f), changed(0.6f + 7.0f / 147.0f),
                                   changed(0.6f + 8.0f / 147.0f), "end 3"}},
                      GestureCase{"CtrlClickGivesDefaultWithoutDrag",
                                  0.9f,
                                  [](CFrame& f) {
                                      // The click sets the default value, 0.5, and the later move
                                      // is ignored; as a normal drag it would have given 135/147.
                                      f.onMouseDown({70, kY}, kLButton | kControl);
                                      f.onMouseMoved({200, kY}, kLButton | kControl);
                                      f.onMouseUp({200, kY}, kLButton);
                                  },
                                  0.5f,
                                  {"begin 3", changed(0.5f), "end 3"}},
                      GestureCase{"WheelNotchUpClampsAtOne",
                                  0.95f,
                                  [](CFrame& f) {
                                      // A notch is worth 0.1, so 0.95 would become 1.05 and is
                                      // clamped.
                                      f.onWheel({100, kY}, 1.0f, 0);
                                  },
                                  1.0f,
                                  {"begin 3", changed(1.0f), "end 3"}},
                      GestureCase{"WheelWithShiftStepsAHundredth",
                                  0.5f,
                                  [](CFrame& f) {
                                      f.onWheel({100, kY}, -1.0f, kShift);
                                  },
                                  0.49f,
                                  {"begin 3", changed(0.49f), "end 3"}},
                      GestureCase{"WheelAtTheEndChangesNothing",
                                  1.0f,
                                  [](CFrame& f) {
                                      // Already at the end, so the edit is opened and closed but
                                      // the listener hears no change.
                                      f.onWheel({100, kY}, 2.0f, 0);
                                  },
                                  1.0f,
                                  {"begin 3", "end 3"}},
                      GestureCase{"WheelOutsideTheSliderIsIgnored",
                                  0.5f,
                                  [](CFrame& f) {
                                      // x 10 is left of the slider, so not even an edit is opened.
                                      f.onWheel({10, kY}, 1.0f, 0);
                                  },
                                  0.5f,
                                  {}},
                      GestureCase{"RightButtonIsIgnored",
                                  0.5f,
                                  [](CFrame& f) {
                                      f.onMouseDown({200, kY}, kRButton);
                                      f.onMouseUp({200, kY}, kRButton);
                                  },
                                  0.5f,
                                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys work on the focused view alone; a consumed key returns true, an unused one false. The
// expected values build on one another, so the order of the cases matters.
TEST_F(SliderTest, ArrowKeysStepTheFocusedSlider) {
    struct KeyCase {
        VirtualKey key;
        CButtonState modifiers;
        float expected;
    };
    startAt(0.5f);
    EXPECT_FALSE(frame->onKeyDown({0, VirtualKey::Right, 0})) << "no slider has the focus yet";
    EXPECT_TRUE(log.entries.empty());

    // This notch also lifts the value from 0.5 to 0.6, where the key steps start: 0.7, 0.8, 0.79
    // with Shift, then 0.69.
    frame->onWheel({100, kY}, 1.0f, 0);  // editing gives the focus
    EXPECT_EQ(frame->getFocusView(), slider);
    for (const KeyCase& c :
         {KeyCase{VirtualKey::Right, 0, 0.7f}, KeyCase{VirtualKey::Up, 0, 0.8f},
          KeyCase{VirtualKey::Left, kShift, 0.79f}, KeyCase{VirtualKey::Down, 0, 0.69f}}) {
        log.entries.clear();
        EXPECT_TRUE(frame->onKeyDown({0, c.key, c.modifiers}));
        EXPECT_NEAR(slider->getValue(), c.expected, 1e-5f);
        // Uses the slider's own value for the text, since the line above has already checked it
        // against the expected one.
        EXPECT_EQ(log.entries, (Log{"begin 3", changed(slider->getValue()), "end 3"}));
        EXPECT_TRUE(frame->onKeyUp({0, c.key, c.modifiers}));
    }
    log.entries.clear();
    // Keys without a meaning for the slider are left to the caller even though it has the focus.
    EXPECT_FALSE(frame->onKeyDown({'a', VirtualKey::Other, 0}));
    EXPECT_FALSE(frame->onKeyDown({0, VirtualKey::Return, 0}));
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(SliderTest, MouseDisabledSliderTakesNoInput) {
    startAt(0.5f);
    slider->setMouseEnabled(false);
    // Focus is given by hand, so that the refused key below is due to the disabled state and not
    // to a missing focus.
    frame->setFocusView(slider);
    frame->onMouseDown({100, kY}, kLButton);
    frame->onMouseMoved({200, kY}, kLButton);
    frame->onMouseUp({200, kY}, kLButton);
    frame->onMouseDown({100, kY}, kLButton | kControl);
    frame->onWheel({100, kY}, 1.0f, 0);
    EXPECT_FALSE(frame->onKeyDown({0, VirtualKey::Right, 0}));
    EXPECT_EQ(slider->getValue(), 0.5f);
    EXPECT_TRUE(log.entries.empty());
}

// The two moves ask for idle work once each, so that the editor can keep up during a drag; the
// press does not.
TEST_F(SliderTest, DragAsksForIdleWorkAndClosingMidDragEndsTheEdit) {
    startAt(0.0f);
    frame->onMouseDown({100, kY}, kLButton);
    frame->onMouseMoved({120, kY}, kLButton);
    frame->onMouseMoved({140, kY}, kLButton);
    EXPECT_EQ(editor.idleCalls, 2);
    // No mouse-up has arrived yet. Removing the slider must itself close the edit, or the host
    // would be left with an open one.
    frame->removeAll();
    EXPECT_EQ(log.entries.back(), "end 3");
    EXPECT_EQ(log.entries.front(), "begin 3");
}

TEST(CControlValue, IsClampedToZeroToOne) {
    struct Case {
        float in;
        float out;
    };
    // Works without frame or listener, and is never added to a container, so the test releases it
    // itself.
    CControl* control = new CControl(CRect(0, 0, 10, 10), nullptr, 0);
    for (const Case& c : {Case{0.3f, 0.3f}, Case{-0.5f, 0.0f}, Case{1.5f, 1.0f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          Case{std::numeric_limits<float>::infinity(), 1.0f}}) {
        control->setValue(c.in);
        EXPECT_EQ(control->getValue(), c.out) << c.in;
    }
    control->forget();
}

}  // namespace
