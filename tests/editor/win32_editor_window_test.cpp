// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows: the editor of each built plug-in DLL, loaded through our host library and opened
// into a real top-level window, as a Windows host does. Under Wine and Xvfb the pictures are
// read back from the screen, and mouse, wheel and keys come from the X server (xdotool).
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "editor/editor_bitmaps.h"
#include "editor/editor_layout.h"
#include "host/vst_host.h"
#include "params/param_ids.h"
#include "platform/gui/module_handle.h"
#include "tests/editor/edit_calls.h"
#include "tests/editor/editor_pixels.h"
#include "tests/editor/scaled_pictures.h"
#include "tests/formats/vst2/plugin_file.h"
#include "tests/support/win32_host_window.h"

namespace {

using orvanta::host::PluginInstance;
using orvanta::host::PluginLibrary;
using orvanta::test::editCallsOf;
using orvanta::test::expectEditCalls;
using orvanta::test::kPluginFiles;
using orvanta::test::PluginFile;
using orvanta::test::pluginFileName;
using orvanta::test::Win32HostWindow;

constexpr int kHostWidth = 740;
constexpr int kHostHeight = 190;
constexpr const char* kXdotool = "/usr/bin/xdotool";

// The window point over slider index where the handle's centre stands on handle pixel h.
CPoint over(int index, CCoord h) {
    const CRect cell = orvanta::layout::sliderCell(index);
    return {cell.left + 5 + h, (cell.top + cell.bottom) / 2};
}

class EditorInWin32Window : public ::testing::TestWithParam<PluginFile> {
  protected:
    void SetUp() override {
        if (!host.isOpen()) {
            GTEST_SKIP() << "no window station";
        }
        std::string error;
        auto library = PluginLibrary::load(GetParam().path, error);
        ASSERT_NE(library, nullptr) << error;
        // The pictures are compared with the bitmap resources of the DLL itself; this program
        // has none, so the editor shows its bitmaps only if the DLL found its own module.
        orvanta::gui::setModuleHandle(GetModuleHandleA(GetParam().path));
        instance = PluginInstance::create(library, error);
        ASSERT_NE(instance, nullptr) << error;
        instance->start();
    }
    void TearDown() override {
        if (instance != nullptr) {
            instance->dispatch(effEditClose);
        }
    }

    // What a host's user interface thread does between frames.
    void idleFor(int times) {
        for (int i = 0; i < times; ++i) {
            host.pumpMessages();
            instance->dispatch(effEditIdle);
            Sleep(10);
        }
        host.pumpMessages();
    }

    // Checks the grid of the editor as the screen shows it, with the Attack handle at its value.
    void expectGrid(NativeImage shot) {
        const orvanta::test::PixelReader px = [shot](CCoord x, CCoord y) {
            return orvanta::test::pixelOf(shot, x, y);
        };
        EXPECT_TRUE(orvanta::test::blackOutsideCells(px));
        for (int i = 0; i < orvanta::kNumParams; ++i) {
            const auto handleLeft = static_cast<CCoord>(instance->getParameter(i) * 147.0f);
            EXPECT_TRUE(orvanta::test::sliderDrawn(px, orvanta::layout::sliderCell(i), handleLeft,
                                                   orvanta::kTrackBitmap, orvanta::kHandleBitmap))
                << i;
            EXPECT_TRUE(orvanta::test::textIn(px, orvanta::layout::nameCell(i), kYellowCColor))
                << i;
            EXPECT_TRUE(orvanta::test::textIn(px, orvanta::layout::valueCell(i), kWhiteCColor))
                << i;
            EXPECT_TRUE(orvanta::test::framedBy(px, orvanta::layout::displayCell(i), kGreyCColor))
                << i;
        }
    }

    std::string moveTo(CPoint p) const {
        const POINT screen = host.toScreen(p.x, p.y);
        return "mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y);
    }

    // Runs xdotool with the given commands while the host's loop handles what the X server
    // delivers; every gesture ends with an end-edit callback.
    // Starts xdotool with the given commands and returns at once.
    void runXdotool(const std::string& commands) {
        std::string line = "xdotool " + commands;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessA(kXdotool, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &process))
            << line;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

    void gesture(const std::string& commands) {
        const std::size_t endsBefore = instance->callsWith(audioMasterEndEdit).size();
        const std::string line = "xdotool " + commands;
        runXdotool(commands);
        for (int i = 0; i < 300 && instance->callsWith(audioMasterEndEdit).size() == endsBefore;
             ++i) {
            idleFor(1);
        }
        idleFor(5);
        EXPECT_GT(instance->callsWith(audioMasterEndEdit).size(), endsBefore) << line;
    }

    Win32HostWindow host{kHostWidth, kHostHeight};
    std::unique_ptr<PluginInstance> instance;
};

TEST_P(EditorInWin32Window, OpensAsAChildWindowAndDrawsItsGrid) {
    ERect* rect = nullptr;
    ASSERT_EQ(instance->dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 720);
    EXPECT_EQ(rect->bottom - rect->top, 178);

    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    EXPECT_EQ(host.childCount(), 1);
    idleFor(10);

    NativeImage shot = host.screenshot();
    ASSERT_NE(shot, nullptr);
    const std::string path = orvanta::test::saveArtifact(
        shot, std::string("editor_win32_window_") + GetParam().name + ".png");
    std::cout << "screenshot: " << path << "\n";
    expectGrid(shot);
    // The host's own window shows beyond the editor's 720 x 178.
    EXPECT_EQ(orvanta::test::pixelOf(shot, 730, 100), kWhiteCColor);
    EXPECT_EQ(orvanta::test::pixelOf(shot, 100, 184), kWhiteCColor);
    EXPECT_EQ(orvanta::test::pixelOf(shot, 719, 177), kBlackCColor);
    orvanta::gui::destroyImage(shot);

    instance->dispatch(effEditClose);
    EXPECT_EQ(host.childCount(), 0);
}

// At scale 2 (here through ORVANTA_UI_SCALE: Wine gives every window the same DPI) the editor
// asks for twice the size and, halved, looks as at scale 1, every name whole; the 1280-pixel
// screen shows the first 1240 columns, the first 620 of the layout.
TEST_P(EditorInWin32Window, AtScaleTwoTheWindowIsTwiceAsLargeAndLooksTheSame) {
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    idleFor(10);
    NativeImage one = host.screenshot();
    ASSERT_NE(one, nullptr);
    instance->dispatch(effEditClose);

    _putenv_s("ORVANTA_UI_SCALE", "2");
    Win32HostWindow large(1240, 380, 0, 0);  // as wide as the screen allows
    const bool opened = instance->dispatch(effEditOpen, 0, 0, large.handle()) == 1;
    _putenv_s("ORVANTA_UI_SCALE", "");
    ASSERT_TRUE(opened);
    ERect* rect = nullptr;
    ASSERT_EQ(instance->dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 1440);
    EXPECT_EQ(rect->bottom - rect->top, 356);
    for (int i = 0; i < 10; ++i) {
        large.pumpMessages();
        idleFor(1);
    }
    NativeImage two = large.screenshot();
    ASSERT_NE(two, nullptr);
    orvanta::test::saveArtifact(two,
                                std::string("editor_win32_window_") + GetParam().name + "_2x.png");
    const orvanta::test::PixelReader pxOne = [one](CCoord x, CCoord y) {
        return orvanta::test::pixelOf(one, x, y);
    };
    const orvanta::test::PixelReader pxTwo = [two](CCoord x, CCoord y) {
        return orvanta::test::pixelOf(two, x, y);
    };
    const double difference = orvanta::test::meanDifferenceOfHalved(pxTwo, pxOne, 620);
    std::cout << "mean difference of the halved picture: " << difference << " of 255\n";
    EXPECT_LT(difference, 12.0);
    EXPECT_TRUE(orvanta::test::namesWhole(pxTwo, 2.0, pxOne));
    orvanta::gui::destroyImage(one);
    orvanta::gui::destroyImage(two);
    instance->dispatch(effEditClose);
}

TEST_P(EditorInWin32Window, ReopeningKeepsOneWindowAndClosingThePluginRemovesIt) {
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    EXPECT_EQ(host.childCount(), 1);
    idleFor(2);
    // No window to be a child of: the open fails and the editor stays usable.
    instance->dispatch(effEditClose);
    EXPECT_EQ(instance->dispatch(effEditOpen, 0, 0, nullptr), 0);
    EXPECT_EQ(host.childCount(), 0);
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    idleFor(2);
    instance.reset();  // effClose without effEditClose
    EXPECT_EQ(host.childCount(), 0);
}

TEST_P(EditorInWin32Window, DragWheelCtrlClickAndKeysReachTheHostAndThePlugin) {
    if (GetFileAttributesA(kXdotool) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    idleFor(5);
    instance->clearCalls();

    // Drag Attack's handle from its left edge at 36 to 110 pixels, in steps.
    gesture(moveTo(over(orvanta::param::kAttack, 36)) + " mousedown 1 " +
            moveTo(over(orvanta::param::kAttack, 60)) + " sleep 0.05 " +
            moveTo(over(orvanta::param::kAttack, 90)) + " sleep 0.05 " +
            moveTo(over(orvanta::param::kAttack, 110)) + " sleep 0.05 mouseup 1");
    // One wheel notch up over Decay (0.25).
    gesture(moveTo(over(orvanta::param::kDecay, 80)) + " click 4");
    // Ctrl-click on Vol, then one arrow key for it, as the host forwards keys.
    gesture(moveTo(over(orvanta::param::kVolume, 20)) + " keydown ctrl click 1 keyup ctrl");
    EXPECT_EQ(instance->dispatch(effEditKeyDown, 0, VKEY_LEFT), 1);
    EXPECT_EQ(instance->dispatch(effEditKeyUp, 0, VKEY_LEFT), 1);
    idleFor(5);

    expectEditCalls(editCallsOf(*instance),
                    {
                        {audioMasterBeginEdit, orvanta::param::kAttack, 0},
                        {audioMasterAutomate, orvanta::param::kAttack, 36.0f / 147.0f},
                        {audioMasterAutomate, orvanta::param::kAttack, 60.0f / 147.0f},
                        {audioMasterAutomate, orvanta::param::kAttack, 90.0f / 147.0f},
                        {audioMasterAutomate, orvanta::param::kAttack, 110.0f / 147.0f},
                        {audioMasterEndEdit, orvanta::param::kAttack, 0},
                        {audioMasterBeginEdit, orvanta::param::kDecay, 0},
                        {audioMasterAutomate, orvanta::param::kDecay, 0.35f},
                        {audioMasterEndEdit, orvanta::param::kDecay, 0},
                        {audioMasterBeginEdit, orvanta::param::kVolume, 0},
                        {audioMasterAutomate, orvanta::param::kVolume, 0.5f},
                        {audioMasterEndEdit, orvanta::param::kVolume, 0},
                        {audioMasterBeginEdit, orvanta::param::kVolume, 0},
                        {audioMasterAutomate, orvanta::param::kVolume, 0.4f},
                        {audioMasterEndEdit, orvanta::param::kVolume, 0},
                    });
    EXPECT_NEAR(instance->getParameter(orvanta::param::kAttack), 110.0f / 147.0f, 1e-6f);
    EXPECT_NEAR(instance->getParameter(orvanta::param::kDecay), 0.35f, 1e-6f);
    EXPECT_NEAR(instance->getParameter(orvanta::param::kVolume), 0.4f, 1e-6f);

    NativeImage shot = host.screenshot();
    ASSERT_NE(shot, nullptr);
    const std::string path = orvanta::test::saveArtifact(
        shot, std::string("editor_win32_input_") + GetParam().name + ".png");
    std::cout << "screenshot: " << path << "\n";
    expectGrid(shot);
    orvanta::gui::destroyImage(shot);
}

// The keyboard stays the host's: after a click on a slider the host's window keeps the focus
// and gets the keys typed; arrows the host forwards move the slider that was clicked.
TEST_P(EditorInWin32Window, HostKeepsTheKeyboardAfterAClick) {
    if (GetFileAttributesA(kXdotool) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    SetForegroundWindow(host.handle());
    SetFocus(host.handle());
    idleFor(5);
    gesture(moveTo(over(orvanta::param::kDecay, 100)) + " click 1");
    const float clicked = instance->getParameter(orvanta::param::kDecay);
    EXPECT_EQ(GetFocus(), host.handle()) << "the editor took the keyboard";

    host.clearKeys();
    runXdotool("key b space");
    for (int i = 0; i < 100 && host.keys().size() < 2; ++i) {
        idleFor(1);
    }
    EXPECT_EQ(host.keys(), (std::vector<WPARAM>{'B', VK_SPACE}));

    EXPECT_EQ(instance->dispatch(effEditKeyDown, 0, VKEY_RIGHT), 1);
    EXPECT_EQ(instance->dispatch(effEditKeyUp, 0, VKEY_RIGHT), 1);
    EXPECT_NEAR(instance->getParameter(orvanta::param::kDecay), clicked + 0.1f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Plugins, EditorInWin32Window, ::testing::ValuesIn(kPluginFiles),
                         pluginFileName);

}  // namespace
