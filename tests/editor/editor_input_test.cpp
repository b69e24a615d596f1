// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Real input end to end: xdotool moves the X server's pointer and presses its buttons and keys
// over the editor of the loaded plug-in file; the host records what the plug-in tells it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "editor/editor_bitmaps.h"
#include "editor/editor_layout.h"
#include "host/vst_host.h"
#include "params/param_ids.h"
#include "params/synth_variant.h"
#include "tests/editor/edit_calls.h"
#include "tests/editor/editor_harness.h"
#include "tests/editor/editor_pixels.h"
#include "tests/support/x11_host_window.h"

namespace {

using orvanta::host::PluginInstance;
using orvanta::host::PluginLibrary;
using orvanta::test::editCallsOf;
using orvanta::test::expectEditCalls;

constexpr const char* kPluginPath = orvanta::kSynthVariant == orvanta::SynthVariant::Subtractive
                                        ? ORVANTA_KORVEL_SO
                                        : ORVANTA_LUNDER_SO;
constexpr const char* kVariantName =
    orvanta::kSynthVariant == orvanta::SynthVariant::Subtractive ? "Korvel" : "Lunder";

// The window point over slider index where the handle's centre stands on handle pixel h.
CPoint over(int index, CCoord h) {
    const CRect cell = orvanta::layout::sliderCell(index);
    return {cell.left + 5 + h, (cell.top + cell.bottom) / 2};
}

class EditorInput : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!host.isOpen()) {
            GTEST_SKIP() << "no X display";
        }
        if (std::system("command -v xdotool > /dev/null") != 0) {
            GTEST_SKIP() << "xdotool is not installed";
        }
        std::string error;
        auto library = PluginLibrary::load(kPluginPath, error);
        ASSERT_NE(library, nullptr) << error;
        instance = PluginInstance::create(library, error);
        ASSERT_NE(instance, nullptr) << error;
        instance->start();
        ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
        idle();
        instance->clearCalls();
    }
    void TearDown() override {
        if (instance != nullptr) {
            instance->dispatch(effEditClose);
        }
    }

    // Runs xdotool with the given commands, then lets the editor handle what arrived.
    void xdotool(const std::string& commands) {
        const std::string line = "xdotool " + commands;
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
        idle();
    }
    std::string moveTo(CPoint p) const {
        return "mousemove --window " + std::to_string(host.window()) + " " + std::to_string(p.x) +
               " " + std::to_string(p.y);
    }
    void idle() {
        for (int i = 0; i < 6; ++i) {
            instance->dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    orvanta::test::HostWindow host{720, 178};
    std::unique_ptr<PluginInstance> instance;
};

TEST_F(EditorInput, DragWheelCtrlClickAndKeysReachTheHostAndThePlugin) {
    // Drag Attack's handle from its left edge at 36 to 110 pixels.
    xdotool(moveTo(over(orvanta::param::kAttack, 36)) + " mousedown 1 " +
            moveTo(over(orvanta::param::kAttack, 110)) + " mouseup 1");
    // One wheel notch up over Decay (0.25).
    xdotool(moveTo(over(orvanta::param::kDecay, 80)) + " click 4");
    // Ctrl-click on Vol, then one arrow key for it.
    xdotool(moveTo(over(orvanta::param::kVolume, 20)) + " keydown ctrl click 1 keyup ctrl");
    // Keys reach the editor as the host forwards them.
    EXPECT_EQ(instance->dispatch(effEditKeyDown, 0, VKEY_LEFT), 1);
    EXPECT_EQ(instance->dispatch(effEditKeyUp, 0, VKEY_LEFT), 1);
    idle();

    expectEditCalls(editCallsOf(*instance),
                    {
                        {audioMasterBeginEdit, orvanta::param::kAttack, 0},
                        {audioMasterAutomate, orvanta::param::kAttack, 36.0f / 147.0f},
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
    EXPECT_FALSE(instance->callsWith(audioMasterIdle).empty()) << "idle asked for while dragging";

    cairo_surface_t* shot = host.screenshot();
    ASSERT_NE(shot, nullptr);
    std::cout << "screenshot: "
              << orvanta::test::saveArtifact(shot,
                                             std::string("editor_input_") + kVariantName + ".png")
              << "\n";
    const orvanta::test::PixelReader px = [shot](CCoord x, CCoord y) {
        return orvanta::test::pixelOf(shot, x, y);
    };
    for (const auto& [index, handleLeft] :
         {std::pair{orvanta::param::kAttack, 110}, std::pair{orvanta::param::kDecay, 51},
          std::pair{orvanta::param::kVolume, 58}}) {
        EXPECT_EQ(orvanta::test::handleLeftEdge(px, orvanta::layout::sliderCell(index),
                                                orvanta::kTrackBitmap),
                  handleLeft)
            << index;
    }

    // The whole window matches the same instrument drawn offscreen with the same values, so the
    // texts stand where they should and read what they should.
    orvanta::test::EditorHarness reference;
    for (int i = 0; i < orvanta::kNumParams; ++i) {
        reference.setParameter(i, instance->getParameter(i));
    }
    ASSERT_TRUE(reference.openOffscreen());
    reference.idle();
    for (CCoord y = 0; y < orvanta::layout::kWindowHeight; ++y) {
        for (CCoord x = 0; x < orvanta::layout::kWindowWidth; ++x) {
            ASSERT_EQ(px(x, y), reference.pixel(x, y)) << x << "," << y;
        }
    }
    cairo_surface_destroy(shot);
}

// The keyboard stays the host's: after a click on a slider the host's window still has the
// focus and gets the keys typed, the pointer still over the editor; arrows the host forwards
// move the slider that was clicked.
TEST_F(EditorInput, HostKeepsTheKeyboardAfterAClick) {
    Display* display = host.display();
    XSelectInput(display, host.window(), StructureNotifyMask | KeyPressMask);
    XSetInputFocus(display, host.window(), RevertToParent, CurrentTime);
    XSync(display, False);
    xdotool(moveTo(over(orvanta::param::kDecay, 100)) + " click 1");
    const float clicked = instance->getParameter(orvanta::param::kDecay);
    xdotool("key b space");

    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    EXPECT_EQ(focus, host.window()) << "the editor took the keyboard";
    std::vector<KeySym> keys;
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            keys.push_back(XLookupKeysym(&event.xkey, 0));
        }
    }
    EXPECT_EQ(keys, (std::vector<KeySym>{XK_b, XK_space}));

    EXPECT_EQ(instance->dispatch(effEditKeyDown, 0, VKEY_RIGHT), 1);
    EXPECT_EQ(instance->dispatch(effEditKeyUp, 0, VKEY_RIGHT), 1);
    EXPECT_NEAR(instance->getParameter(orvanta::param::kDecay), clicked + 0.1f, 1e-6f);
}

}  // namespace
