// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The LV2 UI at the scale its host passes (ui:scaleFactor), through our lilv UI host, each case
// on an X server of its own: the size it asks for, its picture against the one at scale 1, and
// a drag of real pointer input that sets the same value per layout unit as at scale 1.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "editor/editor_layout.h"
#include "host/lv2/lv2_instance.h"
#include "host/lv2/lv2_ui_host.h"
#include "params/param_ids.h"
#include "tests/editor/scaled_pictures.h"
#include "tests/support/private_display.h"
#include "tests/support/x11_host_window.h"

// After gtest: Xlib's macros clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace orvanta {
namespace {

using host::Lv2Instance;
using host::Lv2UiHost;
using host::UiCall;
using test::HostWindow;

struct Shown {
    int width = 0;
    int height = 0;
    float dragged = -1.0f;            // the last value the drag wrote
    cairo_surface_t* shot = nullptr;  // the host's window before the drag
};

void pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Opens the UI at hostScale in a window of a private X server, takes a picture, and drags the
// Attack slider by the given layout distance.
Shown showAndDrag(float hostScale, double scale, int distance) {
    Shown shown;
    const test::PrivateDisplay display;
    if (!display.isRunning()) {
        ADD_FAILURE() << "cannot start Xvfb";
        return shown;
    }
    HostWindow window(static_cast<int>(740 * scale), static_cast<int>(190 * scale));
    std::string error;
    auto plugin = Lv2Instance::open(ORVANTA_LV2_BUNDLE, {44100.0f, 512}, error);
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin == nullptr) {
        return shown;
    }
    auto ui = Lv2UiHost::open(*plugin, window.handle(), error, hostScale);
    EXPECT_NE(ui, nullptr) << error;
    if (ui == nullptr) {
        return shown;
    }
    for (const UiCall& call : ui->calls()) {
        if (call.kind == UiCall::Kind::Resize) {
            shown.width = static_cast<int>(call.port);
            shown.height = static_cast<int>(call.value);
        }
    }
    const auto idle = [&ui](int times) {
        for (int i = 0; i < times; ++i) {
            ui->idle();
            pause();
        }
    };
    idle(10);
    shown.shot = window.screenshot();

    Display* x = window.display();
    const auto pointer = [&](double layoutX, double layoutY) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(x, window.window(), DefaultRootWindow(x),
                              static_cast<int>(std::lround(layoutX * scale)),
                              static_cast<int>(std::lround(layoutY * scale)), &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(x, -1, rootX, rootY, CurrentTime);
        XSync(x, False);
    };
    const CRect cell = layout::sliderCell(param::kAttack);
    const double y = (cell.top + cell.bottom) / 2.0;
    const double from = cell.left + 30;
    ui->clearCalls();
    pointer(from, y);
    XTestFakeButtonEvent(x, Button1, True, CurrentTime);
    XSync(x, False);
    idle(3);
    for (int step = 1; step <= 4; ++step) {
        pointer(from + distance * step / 4.0, y);
        idle(3);
    }
    XTestFakeButtonEvent(x, Button1, False, CurrentTime);
    XSync(x, False);
    idle(3);
    for (const UiCall& call : ui->calls()) {
        if (call.kind == UiCall::Kind::Write) {
            shown.dragged = call.value;
        }
    }
    ui.reset();
    return shown;
}

test::PixelReader readerOf(cairo_surface_t* shot) {
    return [shot](CCoord x, CCoord y) { return test::pixelOf(shot, x, y); };
}

TEST(Lv2UiAtScale, FollowsTheHostsScaleFactor) {
    unsetenv("ORVANTA_UI_SCALE");
    const Shown one = showAndDrag(0.0f, 1.0, 64);
    const Shown oneAndAHalf = showAndDrag(1.5f, 1.5, 64);
    const Shown two = showAndDrag(2.0f, 2.0, 64);
    ASSERT_NE(one.shot, nullptr);
    ASSERT_NE(two.shot, nullptr);
    EXPECT_EQ(one.width, 720);
    EXPECT_EQ(one.height, 178);
    EXPECT_EQ(oneAndAHalf.width, 1080);
    EXPECT_EQ(oneAndAHalf.height, 267);
    EXPECT_EQ(two.width, 1440);
    EXPECT_EQ(two.height, 356);

    EXPECT_LT(test::meanDifferenceOfHalved(readerOf(two.shot), readerOf(one.shot)), 12.0);
    EXPECT_TRUE(test::namesWhole(readerOf(two.shot), 2.0, readerOf(one.shot)));
    test::saveArtifact(two.shot, std::string("lv2_ui_") + ORVANTA_VARIANT_NAME + "_2x.png");

    EXPECT_GT(one.dragged, 0.0f);
    EXPECT_FLOAT_EQ(two.dragged, one.dragged);
    EXPECT_FLOAT_EQ(oneAndAHalf.dragged, one.dragged);
    for (cairo_surface_t* shot : {one.shot, oneAndAHalf.shot, two.shot}) {
        if (shot != nullptr) {
            cairo_surface_destroy(shot);
        }
    }
}

TEST(Lv2UiAtScale, TheEnvironmentBeatsTheHost) {
    setenv("ORVANTA_UI_SCALE", "1", 1);
    const Shown shown = showAndDrag(2.0f, 1.0, 0);
    unsetenv("ORVANTA_UI_SCALE");
    EXPECT_EQ(shown.width, 720);
    EXPECT_EQ(shown.height, 178);
    if (shown.shot != nullptr) {
        cairo_surface_destroy(shown.shot);
    }
}

}  // namespace
}  // namespace orvanta
