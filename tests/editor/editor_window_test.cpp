// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor of each built plug-in file, loaded with dlopen through our host library and opened
// into a real top-level X window, as a host does.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "editor/editor_bitmaps.h"
#include "editor/editor_layout.h"
#include "host/vst_host.h"
#include "tests/editor/editor_pixels.h"
#include "tests/editor/scaled_pictures.h"
#include "tests/formats/vst2/plugin_file.h"
#include "tests/support/private_display.h"
#include "tests/support/x11_host_window.h"

namespace {

using orvanta::host::PluginInstance;
using orvanta::host::PluginLibrary;
using orvanta::test::HostWindow;
using orvanta::test::kPluginFiles;
using orvanta::test::PluginFile;
using orvanta::test::pluginFileName;

// A host window a little larger than the editor, so that the editor's extent shows.
constexpr int kHostWidth = 740;
constexpr int kHostHeight = 190;

// Each test gets a fresh host window and a started plug-in instance. A skip or a fatal failure in
// SetUp keeps gtest from running the test body, so the tests use instance without checking it.
class EditorInXWindow : public ::testing::TestWithParam<PluginFile> {
  protected:
    void SetUp() override {
        if (!host.isOpen()) {
            GTEST_SKIP() << "no X display";
        }
        std::string error;
        auto library = PluginLibrary::load(GetParam().path, error);
        ASSERT_NE(library, nullptr) << error;
        instance = PluginInstance::create(library, error);
        ASSERT_NE(instance, nullptr) << error;
        instance->start();
    }

    // Hands the editor its idle calls from the test's own thread, at least 5 ms apart, so
    // idleFor(10) takes 50 ms or more.
    void idleFor(int times) {
        for (int i = 0; i < times; ++i) {
            instance->dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Declared before instance and so destroyed after it: a plug-in whose editor is still open at
    // the end of a test closes while its parent window exists.
    HostWindow host{kHostWidth, kHostHeight};
    std::unique_ptr<PluginInstance> instance;
};

TEST_P(EditorInXWindow, OpensIntoTheHostWindowAndDrawsItsGrid) {
    // The size is asked for before the editor is opened, so the plug-in must know it without a
    // window.
    ERect* rect = nullptr;
    ASSERT_EQ(instance->dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 720);
    EXPECT_EQ(rect->bottom - rect->top, 178);

    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    EXPECT_EQ(host.childCount(), 1);
    idleFor(10);

    cairo_surface_t* shot = host.screenshot();
    ASSERT_NE(shot, nullptr);
    const std::string path =
        orvanta::test::saveArtifact(shot, std::string("editor_window_") + GetParam().name + ".png");
    std::cout << "screenshot: " << path << "\n";
    // The reader holds the bare surface pointer, so shot may only be destroyed after the last
    // check that uses px.
    const orvanta::test::PixelReader px = [shot](CCoord x, CCoord y) {
        return orvanta::test::pixelOf(shot, x, y);
    };

    EXPECT_TRUE(orvanta::test::blackOutsideCells(px));
    for (int i = 0; i < orvanta::kNumParams; ++i) {
        // The handle's left edge travels 147 pixels over the parameter range: value 0 puts it at
        // 0, value 1 at 147.
        const auto handleLeft = static_cast<CCoord>(instance->getParameter(i) * 147.0f);
        EXPECT_TRUE(orvanta::test::sliderDrawn(px, orvanta::layout::sliderCell(i), handleLeft,
                                               orvanta::kTrackBitmap, orvanta::kHandleBitmap))
            << i;
        EXPECT_TRUE(orvanta::test::textIn(px, orvanta::layout::nameCell(i), kYellowCColor)) << i;
        EXPECT_TRUE(orvanta::test::textIn(px, orvanta::layout::valueCell(i), kWhiteCColor)) << i;
        EXPECT_TRUE(orvanta::test::framedBy(px, orvanta::layout::displayCell(i), kGreyCColor)) << i;
    }
    // The host's own window shows beyond the editor's 720 x 178.
    EXPECT_EQ(orvanta::test::pixelOf(shot, 730, 100), kWhiteCColor);
    EXPECT_EQ(orvanta::test::pixelOf(shot, 100, 184), kWhiteCColor);
    // The editor's last pixel, counted from 0: 720 - 1 and 178 - 1. With the two white points it
    // brackets the editor's edges.
    EXPECT_EQ(orvanta::test::pixelOf(shot, 719, 177), kBlackCColor);
    cairo_surface_destroy(shot);

    // No idle call follows before the count, so the child window must be gone by the time
    // effEditClose returns.
    instance->dispatch(effEditClose);
    EXPECT_EQ(host.childCount(), 0);
}

// ORVANTA_UI_SCALE=2: the host is asked for twice the size, and the window drawn there, halved,
// looks like the window at scale 1, every name whole.
TEST_P(EditorInXWindow, AtScaleTwoTheWindowIsTwiceAsLargeAndLooksTheSame) {
    // The reference picture is taken and the editor closed before the scale is set, so the same
    // instance has to pick up the new scale on its next open.
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    idleFor(10);
    cairo_surface_t* one = host.screenshot();
    ASSERT_NE(one, nullptr);
    instance->dispatch(effEditClose);

    // A screen of its own, wide enough for the window at scale 2.
    const orvanta::test::PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    // The variable is set just for the open and the size query. It is cleared before any ASSERT
    // that could return early, since it would otherwise stay set for later tests in this process;
    // that is why the result of the open is kept in a bool first.
    setenv("ORVANTA_UI_SCALE", "2", 1);
    // Created after display and so destroyed before it, while the private screen still exists.
    HostWindow large(2 * kHostWidth, 2 * kHostHeight);
    const bool opened = instance->dispatch(effEditOpen, 0, 0, large.handle()) == 1;
    ERect* rect = nullptr;
    instance->dispatch(effEditGetRect, 0, 0, &rect);
    unsetenv("ORVANTA_UI_SCALE");
    ASSERT_TRUE(opened);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 1440);
    EXPECT_EQ(rect->bottom - rect->top, 356);
    idleFor(10);
    cairo_surface_t* two = large.screenshot();
    ASSERT_NE(two, nullptr);
    std::cout << "screenshot: "
              << orvanta::test::saveArtifact(
                     two, std::string("editor_window_") + GetParam().name + "_2x.png")
              << "\n";
    const orvanta::test::PixelReader pxOne = [one](CCoord x, CCoord y) {
        return orvanta::test::pixelOf(one, x, y);
    };
    const orvanta::test::PixelReader pxTwo = [two](CCoord x, CCoord y) {
        return orvanta::test::pixelOf(two, x, y);
    };
    // The mean may reach almost 12 of 255, under 5 percent, as scaled drawing need not halve to
    // identical pixels. A mean over the whole window could hide one clipped name, so the names are
    // checked separately.
    EXPECT_LT(orvanta::test::meanDifferenceOfHalved(pxTwo, pxOne), 12.0);
    EXPECT_TRUE(orvanta::test::namesWhole(pxTwo, 2.0, pxOne));
    // The same edge check at twice the size: 1450 and 360 lie past the 1440 x 356 editor but
    // inside the 1480 x 380 host window, and (1439, 355) is the editor's last pixel.
    EXPECT_EQ(orvanta::test::pixelOf(two, 1450, 100), kWhiteCColor);
    EXPECT_EQ(orvanta::test::pixelOf(two, 100, 360), kWhiteCColor);
    EXPECT_EQ(orvanta::test::pixelOf(two, 1439, 355), kBlackCColor);
    cairo_surface_destroy(one);
    cairo_surface_destroy(two);
    // The editor must close here, before large and its display go out of scope.
    instance->dispatch(effEditClose);
    EXPECT_EQ(large.childCount(), 0);
}

TEST_P(EditorInXWindow, ReopeningKeepsOneWindowAndCloseRemovesIt) {
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    // A second open without a close in between must also report success, yet leave a single child
    // window.
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    EXPECT_EQ(host.childCount(), 1);
    idleFor(2);
    instance->dispatch(effEditClose);
    EXPECT_EQ(host.childCount(), 0);
    instance->dispatch(effEditClose);  // closing a closed editor does nothing
    idleFor(2);
}

TEST_P(EditorInXWindow, FailedOpenLeavesNothingAndALaterOpenWorks) {
    void* bogus = reinterpret_cast<void*>(std::uintptr_t{0x7ffffff0});
    EXPECT_EQ(instance->dispatch(effEditOpen, 0, 0, bogus), 0);
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returns.
    const std::string display = std::getenv("DISPLAY");
    // The second way to fail: the window handle is good, but DISPLAY names another server. The
    // check that follows is an EXPECT, so DISPLAY is restored even when it fails.
    setenv("DISPLAY", ":97", 1);
    EXPECT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 0);
    setenv("DISPLAY", display.c_str(), 1);
    // Idle calls after a failed open must do no harm, although there is no editor window.
    idleFor(2);
    EXPECT_EQ(host.childCount(), 0);
    EXPECT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    EXPECT_EQ(host.childCount(), 1);
}

TEST_P(EditorInXWindow, ClosingThePluginWhileOpenRemovesTheWindow) {
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    idleFor(2);
    EXPECT_EQ(host.childCount(), 1);
    instance.reset();  // effClose without effEditClose
    EXPECT_EQ(host.childCount(), 0);
}

TEST_P(EditorInXWindow, SurvivesTheHostDestroyingItsWindowFirst) {
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    idleFor(2);
    // X destroys child windows along with their parent, so the editor's window vanishes without an
    // effEditClose. The parameter change and idle calls then give the editor reason to draw into a
    // window that is gone.
    host.destroy();
    instance->setParameter(4, 0.9f);
    idleFor(3);
    instance->dispatch(effEditClose);
    // Getting here is the check: a crash, or Xlib's default error handler, which exits the
    // process, would have ended the run earlier.
    SUCCEED() << "the host process is still alive";
}

// Runs every test above once for each entry of kPluginFiles, with pluginFileName supplying the
// name suffix.
INSTANTIATE_TEST_SUITE_P(Plugins, EditorInXWindow, ::testing::ValuesIn(kPluginFiles),
                         pluginFileName);

}  // namespace
