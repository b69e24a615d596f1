// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A program that cannot play and has no terminal to say so in (its standard error is a file
// here, as from the desktop menu) shows the reason in a window of its own on an X server of the
// test's own, prints it as well, and ends when the window is closed.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "formats/jack/error_window.h"
#include "tests/formats/jack/child_process.h"
#include "tests/support/private_x_server.h"
#include "tests/support/x_window_title.h"

namespace orvanta {
namespace {

using namespace std::chrono_literals;

// Saves the window in <build>/artifacts and counts its dark (text) pixels above the button.
int darkPixelsAboveTheButton(Display* display, Window window, int height, const std::string& name) {
    XImage* image = XGetImage(display, window, 0, 0, ErrorWindowLayout::kWidth,
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // -1 fails the caller's check for more than 200 dark pixels, so a failed capture cannot pass
    // as a drawn message.
    if (image == nullptr) {
        return -1;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, ErrorWindowLayout::kWidth, height);
    auto* data = cairo_image_surface_get_data(surface);
    // Cairo chooses the bytes per row, so rows are found by the stride and not by width times 4.
    const int stride = cairo_image_surface_get_stride(surface);
    int dark = 0;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < ErrorWindowLayout::kWidth; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // RGB24 keeps the colour in the low 24 bits of a 32-bit word. Copying the pixel
            // straight over relies on the X server using the same red, green, blue layout, at the
            // depth of 24 set in SetUp.
            row[x] = static_cast<std::uint32_t>(p) & 0xFFFFFF;
            // Only red and green are compared, so dark blue counts as dark too: 0x202080 does,
            // 0x808080 does not.
            const bool isDark = ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100;
            dark += isDark && y < ErrorWindowLayout::buttonTop(height) ? 1 : 0;
        }
    }
    // Cairo has to be told that the pixels were written behind its back before it reads them for
    // the PNG.
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, (std::string(ORVANTA_ARTIFACT_DIR) + "/" + name).c_str());
    cairo_surface_destroy(surface);
    XDestroyImage(image);
    return dark;
}

// Gives each test an X server of its own and points DISPLAY at it, so programs started by the test
// inherit that display. Without xdotool or Xvfb the test is skipped, not failed.
class ErrorWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v xdotool > /dev/null") != 0) {
            GTEST_SKIP() << "xdotool is not installed";
        }
        server = test::startPrivateXServer(displayName, "800x600x24");
        if (server < 0) {
            GTEST_SKIP() << "Xvfb cannot start";
        }
        const char* old = std::getenv("DISPLAY");
        savedDisplay = old != nullptr ? old : "";
        setenv("DISPLAY", displayName.c_str(), 1);
        display = XOpenDisplay(displayName.c_str());
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp as well, when no display was opened. The connection
        // is closed before the server stops, because Xlib ends the whole process when it finds its
        // server gone.
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        test::stopPrivateXServer(server);
        if (!savedDisplay.empty()) {
            setenv("DISPLAY", savedDisplay.c_str(), 1);
        }
    }
    // A failed ASSERT leaves only this helper, so the calling test carries on and fails at its
    // next check as well.
    void xdotool(const std::string& commands) {
        const std::string line = "xdotool " + commands;
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }

    std::string displayName;
    std::string savedDisplay;
    pid_t server = -1;
    Display* display = nullptr;
};

TEST_F(ErrorWindowTest, AFailureIsShownInAWindowAndPrintedAndTheCloseButtonEndsTheProgram) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        const char* title;
        const char* says;
        bool clickClose;  // else the Return key
    };
    // The process id makes it unlikely that a server of this name is running, so the program fails
    // to connect.
    const std::string noServer = "orvanta-no-such-server-" + std::to_string(getpid());
    // Two programs, two reasons to fail and two ways to close the window, so both the mouse and
    // the keyboard path are covered.
    const Case cases[] = {
        {ORVANTA_KORVEL_PROGRAM,
         {"--server", noServer},
         "Korvel: cannot play",
         "no JACK server",
         true},
        {ORVANTA_LUNDER_PROGRAM,
         {"--from-desktop", "--preset", "no such sound"},
         "Lunder: cannot play",
         "no factory sound is called",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> argv = {c.program};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        test::ChildProcess program(argv);
        Window window = 0;
        // The window appears some time after the program starts, so the search is repeated for up
        // to 5 seconds. The lambda also stores the window found, for the steps below.
        ASSERT_TRUE(test::eventually(
            [&] {
                window = test::topLevelWindowTitled(display, c.title);
                return window != 0;
            },
            5s))
            << program.err();
        // Printed as well, and the program waits for the window.
        const std::string err = program.err();
        // One newline means the reason is printed once, on a single line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // No status after 200 ms shows that the program stays alive while its window is open.
        EXPECT_FALSE(program.waitFor(200ms).has_value());

        XWindowAttributes attributes{};
        ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
        EXPECT_EQ(attributes.width, ErrorWindowLayout::kWidth);
        // The height is read from the window itself, and the button's position is worked out from
        // it; only the width is a constant of the layout.
        const int height = attributes.height;
        // The first six letters of the title name the picture, such as Korvel_error.png, so the
        // two cases do not overwrite each other's.
        EXPECT_GT(darkPixelsAboveTheButton(display, window, height,
                                           std::string(c.title).substr(0, 6) + "_error.png"),
                  200)
            << "no message drawn";

        const std::string id = std::to_string(window);
        if (c.clickClose) {
            // Beside the button nothing happens; on it the window closes.
            xdotool("mousemove --window " + id + " 20 " +
                    std::to_string(ErrorWindowLayout::buttonTop(height) + 10) + " click 1");
            // The click was level with the button but to the left of it, so a window that closed
            // on any click would be caught here.
            EXPECT_FALSE(program.waitFor(300ms).has_value());
            xdotool("mousemove --window " + id + " " +
                    std::to_string(ErrorWindowLayout::buttonLeft() + 40) + " " +
                    std::to_string(ErrorWindowLayout::buttonTop(height) + 15) + " click 1");
        } else {
            xdotool("key --window " + id + " Return");
        }
        // The status must be exactly 1. A program still running after 3 seconds yields no value
        // and fails the comparison too.
        EXPECT_EQ(program.waitFor(3s), 1) << program.err();
    }
}

}  // namespace
}  // namespace orvanta
