// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor of this build's instrument at scales above 1, opened offscreen through the
// dispatcher: its size, its picture against the one at scale 1, its names, its drags, and where
// the scale comes from (the environment, X's Xft.dpi resource of a private X server).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "editor/editor_layout.h"
#include "params/synth_variant.h"
#include "tests/editor/editor_harness.h"
#include "tests/editor/scaled_pictures.h"
#include "tests/support/private_x_server.h"
#include "tests/support/x_resources.h"

namespace {

using orvanta::kNumParams;
using orvanta::test::EditorHarness;

// Runs editors under a value of ORVANTA_UI_SCALE held by ScopedEnvironment and compares what they
// report and draw with fixed sizes or with a reference editor. The environment object is declared
// before the harness it is meant for, so the variable is in place when that editor is created and
// is put back only after the editor is gone. Picture comparisons open the reference first, before
// the variable changes, and keep both harnesses alive while readerOf reads their pixels.
constexpr const char* kVariantName =
    orvanta::kSynthVariant == orvanta::SynthVariant::Subtractive ? "Korvel" : "Lunder";

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
  public:
    // Copies the old value at once, because a later setenv or unsetenv may invalidate the pointer
    // from getenv. A null value removes the variable, which is not the same as setting it to an
    // empty string.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name); old != nullptr) {
            old_ = old;
            hadOld_ = true;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (hadOld_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass
    // literals.
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was set but empty, since old_ is empty in both
    // cases.
    bool hadOld_ = false;
};

// A null rectangle becomes a zero one, so callers fail on the numbers instead of dereferencing
// null.
ERect editorRect(EditorHarness& harness) {
    ERect* rect = nullptr;
    EXPECT_EQ(harness.dispatch(effEditGetRect, 0, 0, &rect), 1);
    return rect != nullptr ? *rect : ERect{};
}

orvanta::test::PixelReader readerOf(const EditorHarness& harness) {
    return [&harness](CCoord x, CCoord y) { return harness.pixel(x, y); };
}

// The text goes into the variable and the scale is what the frame should report. The sizes are 720
// by 178 times the scale, so 1.5 gives 1080 by 267.
struct ScaleCase {
    const char* text;
    double scale;
    int width;
    int height;
};

class EditorAtScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(EditorAtScale, SizeFrameAndImageFollowTheScale) {
    const ScopedEnvironment scale("ORVANTA_UI_SCALE", GetParam().text);
    EditorHarness harness;
    const ERect rect = editorRect(harness);
    EXPECT_EQ(rect.right - rect.left, GetParam().width);
    EXPECT_EQ(rect.bottom - rect.top, GetParam().height);
    ASSERT_TRUE(harness.openOffscreen());
    harness.idle();
    EXPECT_DOUBLE_EQ(harness.frame()->getScale(), GetParam().scale);
    EXPECT_EQ(harness.frame()->pixelWidth(), GetParam().width);
    EXPECT_EQ(harness.frame()->pixelHeight(), GetParam().height);
    harness.savePicture(std::string("editor_") + kVariantName + "_at_" + GetParam().text + ".png");
}

TEST_P(EditorAtScale, NamesAreWholeInTheirCells) {
    EditorHarness one;
    ASSERT_TRUE(one.openOffscreen());
    one.idle();
    const ScopedEnvironment scale("ORVANTA_UI_SCALE", GetParam().text);
    EditorHarness scaled;
    ASSERT_TRUE(scaled.openOffscreen());
    scaled.idle();
    EXPECT_TRUE(orvanta::test::namesWhole(readerOf(scaled), GetParam().scale, readerOf(one)));
}

// A drag over the same distance in layout units, in window pixels at the scale, sets the same
// value as at scale 1; so does a press without a drag.
TEST_P(EditorAtScale, DragsMoveTheValueAsFarPerLayoutUnit) {
    const int index = 3;
    const CRect cell = orvanta::layout::sliderCell(index);
    const CCoord y = (cell.top + cell.bottom) / 2;
    const struct {
        CCoord from, to;
    } drags[] = {{cell.left + 20, cell.left + 90},
                 {cell.left + 100, cell.left + 8},
                 {cell.left + 40, cell.left + 40}};
    for (const auto& drag : drags) {
        float values[2] = {};
        for (int run = 0; run < 2; ++run) {
            // Run 0 sets the scale to 1 explicitly, so a value from the outer environment cannot
            // shift the reference. A fresh harness for each run keeps the first drag from changing
            // the value the second starts with.
            const ScopedEnvironment scale("ORVANTA_UI_SCALE", run == 0 ? "1" : GetParam().text);
            const double s = run == 0 ? 1.0 : GetParam().scale;
            // Rounds to the nearest window pixel: layout x 21 at scale 1.5 is 31.5 and becomes 32.
            const auto px = [s](CCoord v) { return static_cast<CCoord>(std::lround(v * s)); };
            EditorHarness harness;
            ASSERT_TRUE(harness.openOffscreen());
            CFrame& frame = *harness.frame();
            frame.onMouseDown({px(drag.from), px(y)}, kLButton);
            frame.onMouseMoved({px((drag.from + drag.to) / 2), px(y)}, kLButton);
            frame.onMouseMoved({px(drag.to), px(y)}, kLButton);
            frame.onMouseUp({px(drag.to), px(y)}, kLButton);
            values[run] = harness.plugin().getParameter(index);
        }
        EXPECT_FLOAT_EQ(values[1], values[0]) << "drag from " << drag.from << " to " << drag.to;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorAtScale,
                         ::testing::Values(ScaleCase{"1.5", 1.5, 1080, 267},
                                           ScaleCase{"2", 2.0, 1440, 356}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // text "1.5" cannot serve as one. Any scale other than 2 is named
                             // OneAndAHalf, so a further case needs a name of its own, as gtest
                             // refuses duplicates.
                             return info.param.scale == 2.0 ? std::string("Two")
                                                            : std::string("OneAndAHalf");
                         });

TEST(EditorAtTwo, ReducedByTwoLooksLikeTheEditorAtOne) {
    EditorHarness one;
    ASSERT_TRUE(one.openOffscreen());
    one.idle();
    const ScopedEnvironment scale("ORVANTA_UI_SCALE", "2");
    EditorHarness two;
    ASSERT_TRUE(two.openOffscreen());
    two.idle();
    const double difference = orvanta::test::meanDifferenceOfHalved(readerOf(two), readerOf(one));
    std::cout << "mean difference of the halved picture: " << difference << " of 255\n";
    // Text and bitmaps drawn at scale 2 need not reduce to exactly the same pixels, so a mean of
    // just under 5 percent of the full range is allowed.
    EXPECT_LT(difference, 12.0);
}

// The scale 8 is held at 4, as 4 * 720 = 2880, and 0.5 at 1. Text that is no number and an empty
// string both give 1, while 1.25 lies in the range and gives 900.
TEST(EditorScaleChoice, OutOfRangeAndMalformedScalesAreHeldOrIgnored) {
    const struct {
        const char* text;
        int width;
    } cases[] = {{"8", 2880}, {"0.5", 720}, {"abc", 720}, {"", 720}, {"1.25", 900}};
    for (const auto& c : cases) {
        // Without a display no X resource can supply a scale, so the fallback width does not
        // depend on the desktop the test runs on.
        const ScopedEnvironment display("DISPLAY", nullptr);
        const ScopedEnvironment scale("ORVANTA_UI_SCALE", c.text);
        EditorHarness harness;
        EXPECT_EQ(editorRect(harness).right, c.width) << "ORVANTA_UI_SCALE=" << c.text;
    }
}

// A private X server with Xft.dpi in its resource database, as xrdb sets it.
class EditorOnXftDpi : public ::testing::Test {
  protected:
    void SetUp() override {
        server = orvanta::test::startPrivateXServer(display, "800x600x24");
        if (server < 0) {
            GTEST_SKIP() << "cannot start Xvfb";
        }
        // Set before any harness exists, so the editor looks for its resources on the private
        // server.
        displayVariable.emplace("DISPLAY", display.c_str());
        resources.emplace(display, "Xft.dpi:\t192\nXft.antialias:\t1\n");
        ASSERT_TRUE(resources->isSet());
    }
    // gtest calls this even after a skip or failure in SetUp, so the optionals may be empty and
    // server still -1. The resources are released first, while their server is still running.
    void TearDown() override {
        resources.reset();
        displayVariable.reset();
        if (server >= 0) {
            orvanta::test::stopPrivateXServer(server);
        }
    }

    std::string display;
    pid_t server = -1;
    std::optional<ScopedEnvironment> displayVariable;
    std::optional<orvanta::test::HeldXResources> resources;
};

// Xft counts 96 dpi as normal size, so 192 means scale 2. The first block removes the variable to
// leave the resource alone in charge; the second sets it to 1 with the same resource still
// present.
TEST_F(EditorOnXftDpi, XftDpiAloneGivesTwoAndTheEnvironmentOverridesIt) {
    {
        const ScopedEnvironment scale("ORVANTA_UI_SCALE", nullptr);
        EditorHarness harness;
        const ERect rect = editorRect(harness);
        EXPECT_EQ(rect.right, 1440);
        EXPECT_EQ(rect.bottom, 356);
    }
    {
        const ScopedEnvironment scale("ORVANTA_UI_SCALE", "1");
        EditorHarness harness;
        const ERect rect = editorRect(harness);
        EXPECT_EQ(rect.right, 720);
        EXPECT_EQ(rect.bottom, 178);
    }
}

}  // namespace
