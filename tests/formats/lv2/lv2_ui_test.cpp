// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The bundle's UI, shown through our LV2 UI host inside a real X window as a host shows it: the
// same pixels as the VST editor of the same build for the same values, the values the host tells
// it, a drag that reaches the host as touch, port writes and the end of the touch, in order, and
// the arrow keys the host hands over.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/editor_layout.h"
#include "host/lv2/lv2_instance.h"
#include "host/lv2/lv2_ui_host.h"
#include "host/vst_host.h"
#include "params/param_ids.h"
#include "tests/support/x11_host_window.h"

// Last: X11 defines names such as None and Bool that the headers above use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>

namespace orvanta {
namespace {

using host::Lv2Instance;
using host::Lv2Port;
using host::Lv2UiHost;
using host::UiCall;
using test::HostWindow;

constexpr int kHostWidth = 740;
constexpr int kHostHeight = 190;

void pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The editor's 720 x 178 pixels, row by row.
std::vector<CColor> editorPixels(cairo_surface_t* shot) {
    std::vector<CColor> pixels;
    for (int y = 0; y < layout::kWindowHeight; ++y) {
        for (int x = 0; x < layout::kWindowWidth; ++x) {
            pixels.push_back(test::pixelOf(shot, x, y));
        }
    }
    return pixels;
}

std::vector<CColor> vstEditorPixels(const std::vector<std::pair<int, float>>& settings,
                                    const std::string& artifact) {
    HostWindow window(kHostWidth, kHostHeight);
    std::string error;
    auto library = host::PluginLibrary::load(ORVANTA_VST_FILE, error);
    EXPECT_NE(library, nullptr) << error;
    auto plugin = library ? host::PluginInstance::create(library, error) : nullptr;
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin == nullptr) {
        return {};
    }
    plugin->start();
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, window.handle()), 1);
    for (const auto& [index, x] : settings) {
        plugin->setParameter(index, x);
    }
    for (int i = 0; i < 10; ++i) {
        plugin->dispatch(effEditIdle);
        pause();
    }
    cairo_surface_t* shot = window.screenshot();
    test::saveArtifact(shot, artifact);
    std::vector<CColor> pixels = editorPixels(shot);
    cairo_surface_destroy(shot);
    plugin->dispatch(effEditClose);
    return pixels;
}

class Lv2UiInXWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!window.isOpen()) {
            GTEST_SKIP() << "no X display";
        }
        std::string error;
        plugin = Lv2Instance::open(ORVANTA_LV2_BUNDLE, {44100.0f, 512}, error);
        ASSERT_NE(plugin, nullptr) << error;
        ui = Lv2UiHost::open(*plugin, window.handle(), error);
        ASSERT_NE(ui, nullptr) << error;
    }

    void idleFor(int times) {
        for (int i = 0; i < times; ++i) {
            EXPECT_TRUE(ui->idle());
            pause();
        }
    }

    // A port value as the host sends it for position x of a parameter's range.
    float portValue(int index, float x) const {
        return Lv2Instance::portValueAt(plugin->ports()[index], x);
    }

    void pointer(int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(window.display(), window.window(),
                              DefaultRootWindow(window.display()), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(window.display(), -1, rootX, rootY, CurrentTime);
        XSync(window.display(), False);
    }
    void button(bool down) {
        XTestFakeButtonEvent(window.display(), Button1, down ? True : False, CurrentTime);
        XSync(window.display(), False);
    }

    HostWindow window{kHostWidth, kHostHeight};
    std::unique_ptr<Lv2Instance> plugin;
    std::unique_ptr<Lv2UiHost> ui;
};

TEST_F(Lv2UiInXWindow, EmbedsItselfAndAsksForTheEditorsSize) {
    EXPECT_NE(ui->widget(), nullptr);
    EXPECT_EQ(window.childCount(), 1);
    ASSERT_FALSE(ui->calls().empty());
    const UiCall& resize = ui->calls().front();
    EXPECT_EQ(resize.kind, UiCall::Kind::Resize);
    EXPECT_EQ(resize.port, std::uint32_t(layout::kWindowWidth));
    EXPECT_EQ(resize.value, float(layout::kWindowHeight));
    ui.reset();
    EXPECT_EQ(window.childCount(), 0);
}

// At the defaults, and after the host has told it other values, the UI shows what the VST
// editor shows for the same values.
TEST_F(Lv2UiInXWindow, ShowsTheVstEditorsPixelsForTheSameValues) {
    const std::vector<std::vector<std::pair<int, float>>> cases = {
        {},
        {{0, 1.0f}, {2, 0.25f}, {param::kAttack, 0.8f}, {6, 0.1f}, {8, 0.0f}, {14, 0.5f}},
    };
    int n = 0;
    for (const auto& settings : cases) {
        SCOPED_TRACE(n);
        for (const auto& [index, x] : settings) {
            ui->portEvent(static_cast<std::uint32_t>(index), portValue(index, x));
        }
        idleFor(10);
        cairo_surface_t* shot = window.screenshot();
        ASSERT_NE(shot, nullptr);
        const std::string name =
            std::string("lv2_ui_") + ORVANTA_VARIANT_NAME + "_" + std::to_string(n) + ".png";
        test::saveArtifact(shot, name);
        const std::vector<CColor> lv2 = editorPixels(shot);
        cairo_surface_destroy(shot);
        // The VST editor in a window of its own, after the LV2 one's picture is taken.
        const std::vector<CColor> vst = vstEditorPixels(settings, "vst_" + name);
        ASSERT_EQ(lv2.size(), vst.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < lv2.size(); ++i) {
            differing += lv2[i] == vst[i] ? 0 : 1;
        }
        EXPECT_EQ(differing, 0u) << "pixels differ from the VST editor's; see artifacts " << name;
        ++n;
    }
}

// Press on Attack's slider, move right in steps, let go: one touch, the port writes, the end
// of the touch, all for that port, and the writes real values in the port's range.
TEST_F(Lv2UiInXWindow, DragSendsTouchWritesAndTouchEndInOrder) {
    idleFor(5);
    ui->clearCalls();
    const CRect cell = layout::sliderCell(param::kAttack);
    const int y = static_cast<int>((cell.top + cell.bottom) / 2);
    int x = static_cast<int>(cell.left + 30);
    pointer(x, y);
    button(true);
    idleFor(3);
    for (int step = 0; step < 5; ++step) {
        x += 12;
        pointer(x, y);
        idleFor(3);
    }
    button(false);
    idleFor(3);

    const std::vector<UiCall>& calls = ui->calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, UiCall::Kind::TouchBegin);
    EXPECT_EQ(calls.back().kind, UiCall::Kind::TouchEnd);
    float last = -1.0f;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].port, std::uint32_t(param::kAttack)) << i;
        if (i > 0 && i + 1 < calls.size()) {
            EXPECT_EQ(calls[i].kind, UiCall::Kind::Write) << i;
            EXPECT_GE(calls[i].value, last) << "moving right raises the value";
            last = calls[i].value;
        }
    }
    const Lv2Port& port = plugin->ports()[param::kAttack];
    EXPECT_GT(last, port.defaultValue);
    EXPECT_LE(last, port.maximum);
}

// Keys reach the UI as X events on its window, which the host hands over: sent to it, or typed
// while the host lets it have the focus. After a click on a slider the arrows step that slider
// as the VST editor's do, each step reaching the host as touch, write and the end of the touch.
// The UI never takes the focus itself, and a key it does not use goes on to the host's window.
TEST_F(Lv2UiInXWindow, ArrowKeysTheHostHandsOverStepTheClickedSlider) {
    Display* display = window.display();
    const auto uiWindow = static_cast<Window>(reinterpret_cast<std::uintptr_t>(ui->widget()));
    XSelectInput(display, window.window(), StructureNotifyMask | KeyPressMask);
    XSetInputFocus(display, window.window(), RevertToParent, CurrentTime);
    XSync(display, False);
    const auto focus = [display] {
        XSync(display, False);
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(display, &focused, &revert);
        return focused;
    };
    const auto sendKey = [&](KeySym sym, unsigned int state) {
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.display = display;
            event.xkey.window = uiWindow;
            event.xkey.root = DefaultRootWindow(display);
            event.xkey.time = CurrentTime;
            event.xkey.state = state;
            event.xkey.keycode = XKeysymToKeycode(display, sym);
            event.xkey.same_screen = True;
            XSendEvent(display, uiWindow, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       &event);
        }
        XSync(display, False);
        idleFor(3);
    };
    const auto typeKey = [&](KeySym sym) {
        const KeyCode code = XKeysymToKeycode(display, sym);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
        idleFor(3);
    };
    const int decay = param::kDecay;
    const Lv2Port& port = plugin->ports()[decay];
    const float tolerance = 1e-5f * (port.maximum - port.minimum);
    const auto expectStep = [&](float x) {
        const std::vector<UiCall>& calls = ui->calls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].kind, UiCall::Kind::TouchBegin);
        EXPECT_EQ(calls[1].kind, UiCall::Kind::Write);
        EXPECT_NEAR(calls[1].value, Lv2Instance::portValueAt(port, x), tolerance);
        EXPECT_EQ(calls[2].kind, UiCall::Kind::TouchEnd);
        for (const UiCall& call : calls) {
            EXPECT_EQ(call.port, std::uint32_t(decay));
        }
        ui->clearCalls();
    };

    idleFor(5);
    ui->clearCalls();
    sendKey(XK_Right, 0);
    EXPECT_TRUE(ui->calls().empty()) << "no slider has the focus before a click";

    // A click on Decay's track puts the handle's left edge under the pointer.
    constexpr int kHandlePixel = 100;
    const float clicked = kHandlePixel / float(layout::kHandleTravel);
    const CRect cell = layout::sliderCell(decay);
    pointer(cell.left + 5 + kHandlePixel, (cell.top + cell.bottom) / 2);
    button(true);
    button(false);
    idleFor(3);
    EXPECT_EQ(focus(), window.window()) << "the UI took the keyboard focus";
    ui->clearCalls();

    {
        SCOPED_TRACE("a key the host sends to the UI's window");
        sendKey(XK_Right, 0);
        expectStep(clicked + 0.1f);
        sendKey(XK_Down, ShiftMask);
        expectStep(clicked + 0.09f);
    }
    {
        SCOPED_TRACE("a key typed while the host lets the UI's window have the focus");
        XSetInputFocus(display, uiWindow, RevertToParent, CurrentTime);
        XSync(display, False);
        typeKey(XK_Left);
        expectStep(clicked - 0.01f);
        XSetInputFocus(display, window.window(), RevertToParent, CurrentTime);
        XSync(display, False);
    }

    // Keys the UI does not use, typed with the pointer over it.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
    typeKey(XK_b);
    typeKey(XK_space);
    EXPECT_TRUE(ui->calls().empty());
    EXPECT_EQ(focus(), window.window());
    std::vector<KeySym> reached;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress && event.xkey.window == window.window()) {
            reached.push_back(XLookupKeysym(&event.xkey, 0));
        }
    }
    EXPECT_EQ(reached, (std::vector<KeySym>{XK_b, XK_space})) << "the host's window missed keys";
}

}  // namespace
}  // namespace orvanta
