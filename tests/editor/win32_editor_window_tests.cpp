// Windows: the editor of each built plug-in DLL, loaded through our host library and opened
// into a real top-level window, as a Windows host does. Under Wine and Xvfb the pictures are
// read back from the screen, and the slider drag comes from the X server (xdotool).
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "editor/editor_bitmaps.h"
#include "editor/editor_layout.h"
#include "host/vst_host.h"
#include "tests/editor/editor_pixels.h"
#include "tests/editor/win32_host_window.h"

namespace {

using orvanta::host::HostCall;
using orvanta::host::PluginInstance;
using orvanta::host::PluginLibrary;
using orvanta::test::Win32HostWindow;

struct PluginFile {
    const char* name;
    const char* path;
};

std::ostream& operator<<(std::ostream& out, const PluginFile& file) {
    return out << file.name;
}

constexpr int kHostWidth = 740;
constexpr int kHostHeight = 190;
constexpr int kAttack = 4;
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

TEST_P(EditorInWin32Window, DragsTheAttackSliderWithRealPointerInput) {
    if (GetFileAttributesA(kXdotool) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    idleFor(5);
    instance->clearCalls();

    // Press on the handle at Attack's default (0.25: pixel 36), drag to pixel 110, release.
    std::string command = "xdotool";
    for (const CCoord h : {36, 60, 90, 110}) {
        const CPoint p = over(kAttack, h);
        const POINT screen = host.toScreen(p.x, p.y);
        command += " mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y);
        command += h == 36 ? " mousedown 1" : " sleep 0.05";
    }
    command += " mouseup 1";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    ASSERT_TRUE(CreateProcessA(kXdotool, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    // The host's loop runs while the X server delivers the input.
    for (int i = 0; i < 300 && instance->callsWith(audioMasterEndEdit).empty(); ++i) {
        idleFor(1);
    }
    idleFor(5);

    const std::vector<HostCall> calls = instance->calls();
    std::vector<HostCall> edits;
    for (const HostCall& call : calls) {
        if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterAutomate ||
            call.opcode == audioMasterEndEdit) {
            edits.push_back(call);
        }
    }
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(edits.back().opcode, audioMasterEndEdit);
    for (const HostCall& call : edits) {
        EXPECT_EQ(call.index, kAttack);
    }
    const HostCall& last = edits[edits.size() - 2];
    ASSERT_EQ(last.opcode, audioMasterAutomate);
    EXPECT_NEAR(last.opt, 110.0f / 147.0f, 0.01f);
    EXPECT_NEAR(instance->getParameter(kAttack), 110.0f / 147.0f, 0.01f);

    NativeImage shot = host.screenshot();
    ASSERT_NE(shot, nullptr);
    const std::string path = orvanta::test::saveArtifact(
        shot, std::string("editor_win32_drag_") + GetParam().name + ".png");
    std::cout << "screenshot: " << path << "\n";
    expectGrid(shot);
    orvanta::gui::destroyImage(shot);
}

INSTANTIATE_TEST_SUITE_P(Plugins, EditorInWin32Window,
                         ::testing::Values(PluginFile{"Korvel", ORVANTA_KORVEL_PATH},
                                           PluginFile{"Lunder", ORVANTA_LUNDER_PATH}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
