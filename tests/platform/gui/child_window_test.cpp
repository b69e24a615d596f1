// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The X11 child window behind a frame, against a real X server.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"
#include "platform/gui/platform_window.h"
#include "tests/support/x11_host_window.h"

namespace {

using orvanta::test::HostWindow;

// Creates frames as child windows of a host window and checks what the X server then holds,
// through the host's child count and screenshots. A test gets its own 120 by 60 host, and is
// skipped when no display can be opened. Frames are built on host.handle(), drawn by idle and
// ended by forget, which must also remove the child window.
class ChildWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!host.isOpen()) {
            GTEST_SKIP() << "no X display";
        }
    }
    HostWindow host{120, 60};
};

// Runs body with DISPLAY set to value, restoring it afterwards.
template <typename Body>
void withDisplay(const char* value, Body body) {
    const char* old = std::getenv("DISPLAY");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string saved = old != nullptr ? old : "";
    setenv("DISPLAY", value, 1);
    body();
    if (old != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

TEST_F(ChildWindow, FailsCleanlyWhenTheWindowCannotBeMade) {
    struct Case {
        const char* name;
        void* parent;
        const char* display;  // null: the test's display
    };
    void* bogus = reinterpret_cast<void*>(std::uintptr_t{0x7ffffff0});
    for (const Case& c :
         {Case{"no parent", nullptr, nullptr}, Case{"no such parent window", bogus, nullptr},
          Case{"no X server", host.handle(), ":97"}}) {
        // The frame is built inside the lambda so that, for the last case, its constructor runs
        // while DISPLAY is replaced.
        const auto attempt = [&] {
            CFrame* frame = new CFrame(CRect(0, 0, 40, 20), c.parent, nullptr);
            EXPECT_FALSE(frame->isValid()) << c.name;
            EXPECT_EQ(frame->getNativeWindow(), nullptr) << c.name;
            frame->forget();
        };
        if (c.display != nullptr) {
            withDisplay(c.display, attempt);
        } else {
            attempt();
        }
    }
    // A failed attempt must not leave a half-made window in the host.
    EXPECT_EQ(host.childCount(), 0);
    // A later attempt with a good parent still works.
    CFrame* frame = new CFrame(CRect(0, 0, 40, 20), host.handle(), nullptr);
    EXPECT_TRUE(frame->isValid());
    EXPECT_EQ(host.childCount(), 1);
    frame->forget();
    EXPECT_EQ(host.childCount(), 0);
}

TEST_F(ChildWindow, ShowsTheFrameImageInsideTheHostWindow) {
    CFrame* frame = new CFrame(CRect(0, 0, 100, 40), host.handle(), nullptr);
    ASSERT_TRUE(frame->isValid());
    frame->setBackgroundColor(kBlueCColor);
    frame->idle();
    cairo_surface_t* shot = host.screenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(orvanta::test::pixelOf(shot, 10, 10), kBlueCColor);
    // Last pixel of the 100 by 40 frame; 110,50 below lies outside it but inside the host.
    EXPECT_EQ(orvanta::test::pixelOf(shot, 99, 39), kBlueCColor);
    EXPECT_EQ(orvanta::test::pixelOf(shot, 110, 50), kWhiteCColor) << "the host's own background";
    cairo_surface_destroy(shot);
    frame->forget();
}

TEST_F(ChildWindow, SurvivesTheHostDestroyingItsWindowFirst) {
    CFrame* frame = new CFrame(CRect(0, 0, 100, 40), host.handle(), nullptr);
    ASSERT_TRUE(frame->isValid());
    frame->idle();
    // Destroying an X window destroys its children too, so the frame's window vanishes without the
    // frame's doing. Xlib's default error handler ends the process on a request to a missing
    // window, hence reaching the end is the check.
    host.destroy();
    frame->idle();  // draws and reads events of a window that is gone
    frame->forget();
    SUCCEED() << "the process is still alive";
}

}  // namespace
