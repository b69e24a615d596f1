// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor in the program's own top-level window under a real X server: the same pixels and
// the same answers to pointer and keys as inside a plug-in host, a title that names the sound,
// preset stepping from the keyboard, and the close button.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "editor/editor_layout.h"
#include "formats/jack/instrument_core.h"
#include "formats/jack/standalone_window.h"
#include "params/param_ids.h"
#include "params/variant_params.h"
#include "tests/editor/editor_harness.h"
#include "tests/formats/jack/child_process.h"
#include "tests/formats/jack/jack_test_rig.h"
#include "tests/support/private_display.h"
#include "tests/support/x_window_title.h"

namespace orvanta {
namespace {

using namespace std::chrono_literals;

// Two patches: the parameter table's defaults, and the same with Decay at its top.
PresetBank testBank() {
    PresetBank bank;
    bank.instrument = "Korvel";
    FactoryPreset defaults{"Defaults", {}};
    const ParamTable table;
    for (int i = 0; i < kNumParams; ++i) {
        defaults.values[i] = table.getParameter(i);
    }
    FactoryPreset longDecay = defaults;
    longDecay.name = "Long Decay";
    longDecay.values[param::kDecay] = 1.0f;
    bank.presets = {defaults, longDecay};
    return bank;
}

// The window's contents as the server shows them, read through the test's own connection.
class Screenshot {
  public:
    Screenshot(Display* display, Window window, int height = layout::kWindowHeight)
        : image_(XGetImage(display, window, 0, 0, layout::kWindowWidth,
                           static_cast<unsigned>(height), AllPlanes, ZPixmap)),
          height_(height) {}
    ~Screenshot() {
        if (image_ != nullptr) {
            XDestroyImage(image_);
        }
    }
    bool valid() const { return image_ != nullptr; }
    CColor pixel(int x, int y) const {
        const unsigned long p = XGetPixel(image_, x, y);
        return {static_cast<std::uint8_t>((p >> 16) & 0xFF),
                static_cast<std::uint8_t>((p >> 8) & 0xFF), static_cast<std::uint8_t>(p & 0xFF),
                255};
    }

    // Keeps the picture in <build>/artifacts for a look at the whole window.
    void save(const std::string& name) const {
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout::kWindowWidth, height_);
        auto* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height_; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (int x = 0; x < layout::kWindowWidth; ++x) {
                row[x] = static_cast<std::uint32_t>(XGetPixel(image_, x, y)) & 0xFFFFFF;
            }
        }
        cairo_surface_mark_dirty(surface);
        cairo_surface_write_to_png(surface,
                                   (std::string(ORVANTA_ARTIFACT_DIR) + "/" + name).c_str());
        cairo_surface_destroy(surface);
    }

  private:
    XImage* image_;
    int height_;
};

class StandaloneWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            GTEST_SKIP() << "no X display";
        }
        if (std::system("command -v xdotool > /dev/null") != 0) {
            GTEST_SKIP() << "xdotool is not installed";
        }
        core.selectPreset(0);
        std::string error;
        window = StandaloneWindow::create(error);
        ASSERT_NE(window, nullptr) << error;
        ASSERT_TRUE(window->open(core, "Korvel", error)) << error;
        idle();
    }
    void TearDown() override {
        window.reset();
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    void idle() {
        for (int i = 0; i < 8; ++i) {
            ASSERT_TRUE(window->idle());
            std::this_thread::sleep_for(10ms);
        }
    }
    void xdotool(const std::string& commands) {
        const std::string line = "xdotool " + commands;
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
        idle();
    }
    std::string id() const { return std::to_string(window->window()); }
    // The window point over slider index where the handle's centre stands on handle pixel h.
    std::string moveOver(int index, CCoord h) const {
        const CRect cell = layout::sliderCell(index);
        return "mousemove --window " + id() + " " + std::to_string(cell.left + 5 + h) + " " +
               std::to_string((cell.top + cell.bottom) / 2);
    }
    float value(int index) const { return core.parameters().getParameter(index); }

    Display* display = nullptr;
    PresetBank bank = testBank();
    InstrumentCore core{bank, 44100.0f};
    std::unique_ptr<StandaloneWindow> window;
};

TEST_F(StandaloneWindowTest, PointerAndKeysActAsInAHostAndThePixelsAreTheSame) {
    EXPECT_EQ(test::windowTitle(display, window->window()), "Korvel - Defaults");
    xdotool(moveOver(param::kAttack, 36) + " mousedown 1 " + moveOver(param::kAttack, 110) +
            " mouseup 1");
    xdotool(moveOver(param::kDecay, 80) + " click 4");
    xdotool(moveOver(param::kVolume, 20) + " keydown ctrl click 1 keyup ctrl");
    // The window forwards keys as a host does: the arrow moves the slider last clicked.
    xdotool("key --window " + id() + " Left");
    EXPECT_NEAR(value(param::kAttack), 110.0f / 147.0f, 1e-6f);
    EXPECT_NEAR(value(param::kDecay), 0.35f, 1e-6f);
    EXPECT_NEAR(value(param::kVolume), 0.4f, 1e-6f);

    XSync(display, False);
    Screenshot shot(display, window->window());
    ASSERT_TRUE(shot.valid());
    test::EditorHarness reference;
    for (int i = 0; i < kNumParams; ++i) {
        reference.setParameter(i, value(i));
    }
    ASSERT_TRUE(reference.openOffscreen());
    reference.idle();
    for (CCoord y = 0; y < layout::kWindowHeight; ++y) {
        for (CCoord x = 0; x < layout::kWindowWidth; ++x) {
            ASSERT_EQ(shot.pixel(x, y), reference.pixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(StandaloneWindowTest, PageKeysAndProgramChangesStepTheSoundsAndTheTitleFollows) {
    xdotool("key --window " + id() + " Next");
    EXPECT_EQ(core.currentPreset(), 1);
    EXPECT_EQ(value(param::kDecay), 1.0f);
    EXPECT_EQ(test::windowTitle(display, window->window()), "Korvel - Long Decay");
    xdotool("key --window " + id() + " Next");  // around to the first
    EXPECT_EQ(core.currentPreset(), 0);
    xdotool("key --window " + id() + " Prior");
    EXPECT_EQ(core.currentPreset(), 1);
    EXPECT_EQ(window->presetBar().shownName(), "Long Decay");
    // The strip under the editor: "< previous" on the left, "next >" on the right.
    const std::string barY = std::to_string(layout::kWindowHeight + PresetBar::kHeight / 2);
    xdotool("mousemove --window " + id() + " 40 " + barY + " click 1");
    EXPECT_EQ(core.currentPreset(), 0);
    EXPECT_EQ(window->presetBar().shownName(), "Defaults");
    xdotool("mousemove --window " + id() + " 680 " + barY + " click 1");
    EXPECT_EQ(core.currentPreset(), 1);
    xdotool("mousemove --window " + id() + " 360 " + barY + " click 1");  // the name itself
    EXPECT_EQ(core.currentPreset(), 1);
    XSync(display, False);
    Screenshot(display, window->window(), layout::kWindowHeight + PresetBar::kHeight)
        .save("standalone_window.png");

    // A program change on the audio thread shows at the next idle, slider included.
    std::thread audio([&] {
        const BlockMidi change[] = {{0, {0xC0, 0, 0}, 2}};
        float left[64], right[64];
        core.process(change, left, right, 64, 0);
    });
    audio.join();
    idle();
    EXPECT_EQ(test::windowTitle(display, window->window()), "Korvel - Defaults");
    XSync(display, False);
    Screenshot shot(display, window->window());
    ASSERT_TRUE(shot.valid());
    test::EditorHarness reference;
    ASSERT_TRUE(reference.openOffscreen());
    reference.idle();
    const CRect cell = layout::sliderCell(param::kDecay);
    for (CCoord x = cell.left; x < cell.right; ++x) {
        ASSERT_EQ(shot.pixel(x, (cell.top + cell.bottom) / 2),
                  reference.pixel(x, (cell.top + cell.bottom) / 2))
            << x;
    }
}

// The strip says when the limiter acts, from what the audio thread left in the core, and for a
// while after, so that a short peak is seen too.
TEST_F(StandaloneWindowTest, TheStripShowsWhenTheLimiterActs) {
    EXPECT_EQ(window->presetBar().shownLimiter(), "limiter");
    std::thread audio([&] {
        float left[512], right[512];
        for (int i = 0; i < 512; ++i) {
            left[i] = right[i] = 2.0f;  // 6 dB over full scale
        }
        core.finishCycle(left, right, 512);
    });
    audio.join();
    idle();
    const std::string shown = window->presetBar().shownLimiter();
    EXPECT_EQ(shown.rfind("limiting -", 0), 0u) << shown;
    std::this_thread::sleep_for(700ms);
    idle();
    EXPECT_EQ(window->presetBar().shownLimiter(), "limiter");
    core.setLimiterOn(false);
    idle();
    EXPECT_EQ(window->presetBar().shownLimiter(), "no limiter");
}

TEST_F(StandaloneWindowTest, TheCloseButtonEndsTheWindow) {
    // What a window manager sends when its close button is pressed.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window->window();
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Window id = window->window();
    XSendEvent(display, id, False, NoEventMask, &event);
    XSync(display, False);
    EXPECT_TRUE(test::eventually([&] { return !window->idle(); }, 2s));
    // The window is gone from the server.
    XWindowAttributes attributes;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    EXPECT_EQ(XGetWindowAttributes(display, id, &attributes), 0);
    XSetErrorHandler(nullptr);
}

// The program itself with its window: found by its title, ended by the close button.
TEST(StandaloneProgramWindow, OpensTitledAndTheCloseButtonEndsTheProgram) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        GTEST_SKIP() << "no X display";
    }
    test::DummyJackServer server(44100, 256);
    ASSERT_TRUE(server.running()) << server.process().err();
    test::ChildProcess program({ORVANTA_KORVEL_PROGRAM, "--server", server.name(), "--name",
                                "korvel-window-test", "--no-connect", "--preset", "glass bell"});
    Window found = 0;
    ASSERT_TRUE(test::eventually(
        [&] {
            found = test::topLevelWindowTitled(display, "Korvel - Glass Bell (korvel-window-test)");
            return found != 0;
        },
        5s))
        << program.err();
    XClassHint hint{};
    ASSERT_NE(XGetClassHint(display, found, &hint), 0);
    EXPECT_STREQ(hint.res_class, "Korvel");
    XFree(hint.res_name);
    XFree(hint.res_class);

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = found;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, found, False, NoEventMask, &event);
    XSync(display, False);
    EXPECT_EQ(program.waitFor(3s), 0) << program.err();
    XCloseDisplay(display);
}

// The window and its strip at a scale: --scale (given to open) comes before ORVANTA_UI_SCALE,
// which comes before the desktop's setting; each on an X server of its own.
TEST(StandaloneWindowScale, TheWindowAndItsStripFollowTheScale) {
    const struct {
        double option;
        const char* environment;
        unsigned width, height;
    } cases[] = {{2.0, nullptr, 1440, 404},
                 {0.0, "1.5", 1080, 303},
                 {2.0, "1.5", 1440, 404},
                 {0.0, nullptr, 720, 202}};
    for (const auto& c : cases) {
        const test::PrivateDisplay privateDisplay;
        ASSERT_TRUE(privateDisplay.isRunning());
        if (c.environment != nullptr) {
            setenv("ORVANTA_UI_SCALE", c.environment, 1);
        } else {
            unsetenv("ORVANTA_UI_SCALE");
        }
        const PresetBank bank = testBank();
        InstrumentCore core{bank, 44100.0f};
        std::string error;
        auto window = StandaloneWindow::create(error);
        ASSERT_NE(window, nullptr) << error;
        ASSERT_TRUE(window->open(core, "Korvel", error, c.option)) << error;
        unsetenv("ORVANTA_UI_SCALE");
        Display* x = XOpenDisplay(nullptr);
        ASSERT_NE(x, nullptr);
        XWindowAttributes attributes{};
        XGetWindowAttributes(x, window->window(), &attributes);
        EXPECT_EQ(unsigned(attributes.width), c.width) << "--scale " << c.option;
        EXPECT_EQ(unsigned(attributes.height), c.height) << "--scale " << c.option;
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(window->idle());
        }
        XCloseDisplay(x);
        window.reset();
    }
}

}  // namespace
}  // namespace orvanta
