// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tools/validate/check_runner.h"
#include "tools/validate/editor_no_display.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

constexpr auto kNoDisplayTimeout = std::chrono::seconds(60);

// The answers of the child that opens the editor with no display reachable.
enum NoDisplayExit : int {
    kNoDisplayOk = 0,
    kNoDisplayLoadFailed = 10,
    kNoDisplayOpened = 11,
};

// A display name that no X server answers: a local display number without a socket.
std::string unreachableDisplay() {
    for (int number = 99;; ++number) {
        struct stat status {};
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (stat(socket.c_str(), &status) == 0 || stat(lock.c_str(), &status) == 0) {
            continue;
        }
        // A server may listen where no file shows it; ask. (Appended: at -O3, GCC 12 takes the
        // insert of `":" + number` for an overlapping copy, -Wrestrict.)
        std::string name(1, ':');
        name += std::to_string(number);
        if (Display* display = XOpenDisplay(name.c_str())) {
            XCloseDisplay(display);
            continue;
        }
        return name;
    }
}

[[noreturn]] void openWithoutDisplay(const std::string& path, const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    std::string error;
    auto driver = createVstDriver(path, error);
    if (driver == nullptr) {
        _exit(kNoDisplayLoadFailed);
    }
    ERect* rect = nullptr;
    driver->vst()->dispatch(effEditGetRect, 0, 0, &rect);
    // Any window id will do: there is no server to know it.
    const VstIntPtr opened =
        driver->vst()->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x200001));
    driver->vst()->dispatch(effEditIdle);
    driver->vst()->dispatch(effEditClose);
    driver.reset();
    _exit(opened != 0 ? kNoDisplayOpened : kNoDisplayOk);
}

// Empty when opening with no display answered 0 and crashed nothing; otherwise what happened.
std::string noDisplayProblem(const std::string& path) {
    const std::string display = unreachableDisplay();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        return "cannot fork";
    }
    if (child == 0) {
        openWithoutDisplay(path, display);
    }
    const std::string where = "with no X server (DISPLAY=" + display + "), ";
    const auto deadline = std::chrono::steady_clock::now() + kNoDisplayTimeout;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return where + "opening the editor hangs";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFSIGNALED(status)) {
        return where + "opening the editor crashes with " + signalText(WTERMSIG(status));
    }
    switch (WIFEXITED(status) ? WEXITSTATUS(status) : -1) {
        case kNoDisplayOk:
            return {};
        case kNoDisplayLoadFailed:
            return where + "the plug-in cannot be created";
        case kNoDisplayOpened:
            return where + "effEditOpen answers that the editor opened";
        default:
            return where + "opening the editor ends the process with status " +
                   std::to_string(WEXITSTATUS(status));
    }
}

}  // namespace

NoDisplayAnswer openEditorWithoutDisplay(const std::string& pluginPath) {
    return {noDisplayProblem(pluginPath), {}};
}

}  // namespace orvanta::validate
