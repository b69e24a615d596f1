// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The X server goes away while the editor of the built plug-in file is open: the host process
// must go on rendering and end normally. Each case runs in a fresh process of its own, on a
// private X server that it starts and ends itself.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros (None) would clash with.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/vst_host.h"
#include "tests/support/private_x_server.h"

namespace {

using orvanta::host::PluginInstance;
using orvanta::host::PluginLibrary;

constexpr const char* kXvfb = "/usr/bin/Xvfb";

pid_t startServer(std::string& display) {
    return orvanta::test::startPrivateXServer(display, "800x600x24");
}

// The host side of the scenario: exits 0 when rendering went on after the server ended.
[[noreturn]] void renderWhileTheServerGoes(const char* path) {
    std::string display;
    const pid_t server = startServer(display);
    if (server < 0) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        std::exit(2);
    }
    setenv("DISPLAY", display.c_str(), 1);
    // The host's own connection to the server survives its end as well.
    XSetIOErrorHandler([](Display*) { return 0; });
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        std::exit(2);
    }
    XSetIOErrorExitHandler(
        connection, [](Display*, void*) {}, nullptr);
    const Window window =
        XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 720, 178, 0, 0, 0);
    XMapWindow(connection, window);
    XSync(connection, False);

    std::string error;
    auto library = PluginLibrary::load(path, error);
    auto instance = library ? PluginInstance::create(library, error) : nullptr;
    if (instance == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(2);
    }
    instance->start();
    void* parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
    if (instance->dispatch(effEditOpen, 0, 0, parent) != 1) {
        std::fprintf(stderr, "the editor did not open\n");
        std::exit(2);
    }
    std::atomic<bool> rendering{true};
    std::atomic<int> blocks{0};
    std::thread render([&] {
        const orvanta::host::MidiMessage on = orvanta::host::noteOn(60, 100);
        instance->sendMidi({&on, 1});
        while (rendering.load()) {
            instance->process(256);
            blocks.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto idleFor = [&](int times) {
        for (int i = 0; i < times; ++i) {
            instance->setParameter(4, static_cast<float>(i % 10) / 10.0f);
            instance->dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    idleFor(20);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    const int before = blocks.load();
    idleFor(30);
    instance->dispatch(effEditClose);
    idleFor(3);
    const int after = blocks.load();
    rendering.store(false);
    render.join();
    instance.reset();
    if (after <= before) {
        std::fprintf(stderr, "rendering stopped when the server went away\n");
        std::exit(1);
    }
    // Connections whose server went away are left allocated on purpose (Xlib cannot free them
    // without talking to the server): end without the exit handlers that would report them.
    std::fflush(nullptr);
    _exit(0);
}

class ServerLoss : public ::testing::TestWithParam<const char*> {};

TEST_P(ServerLoss, HostKeepsRenderingAndEndsNormally) {
    if (access(kXvfb, X_OK) != 0) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(renderWhileTheServerGoes(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Plugins, ServerLoss,
                         ::testing::Values(ORVANTA_KORVEL_SO, ORVANTA_LUNDER_SO),
                         [](const auto& info) { return info.index == 0 ? "Korvel" : "Lunder"; });

}  // namespace
