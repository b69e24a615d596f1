// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Round trips to the X server from the editor of the built plug-in file: every reply Xlib waits
// for passes through _XReply, which this program replaces (and exports) to count the calls the
// plug-in makes while it idles. Over a remote display each one would hold up the host.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros (None) would clash with.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <chrono>
#include <thread>

#include "host/vst_host.h"
#include "tests/support/x11_host_window.h"

namespace {

bool counting = false;
int replies = 0;

}  // namespace

// Xlib's own declaration (Xlibint.h) brings macros that clash with the standard library; the
// reply record is passed on untouched.
extern "C" __attribute__((visibility("default"))) Status _XReply(Display* display, void* reply,
                                                                 int extra, Bool discard) {
    using Reply = Status (*)(Display*, void*, int, Bool);
    static const auto next = reinterpret_cast<Reply>(dlsym(RTLD_NEXT, "_XReply"));
    if (counting) {
        ++replies;
    }
    return next(display, reply, extra, discard);
}

namespace {

using orvanta::host::PluginInstance;
using orvanta::host::PluginLibrary;

class EditorRoundTrips : public ::testing::TestWithParam<const char*> {};

TEST_P(EditorRoundTrips, IdleWithNothingToDoWaitsForNoReply) {
    orvanta::test::HostWindow host(720, 178);
    if (!host.isOpen()) {
        GTEST_SKIP() << "no X display";
    }
    std::string error;
    auto library = PluginLibrary::load(GetParam(), error);
    ASSERT_NE(library, nullptr) << error;
    auto instance = PluginInstance::create(library, error);
    ASSERT_NE(instance, nullptr) << error;
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    const auto idle = [&](int times) {
        for (int i = 0; i < times; ++i) {
            instance->dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    idle(20);  // the first drawing and the exposure that follows
    XSync(host.display(), False);
    idle(5);

    counting = true;
    replies = 0;
    idle(30);
    const int idleReplies = replies;
    // A change to show is a request, and the editor may wait for the server then.
    instance->setParameter(4, 0.9f);
    idle(1);
    const int changeReplies = replies - idleReplies;
    counting = false;

    EXPECT_EQ(idleReplies, 0) << "round trips in 30 idles with nothing to do";
    EXPECT_LE(changeReplies, 1);
    instance->dispatch(effEditClose);
}

INSTANTIATE_TEST_SUITE_P(Plugins, EditorRoundTrips,
                         ::testing::Values(ORVANTA_KORVEL_SO, ORVANTA_LUNDER_SO),
                         [](const auto& info) { return info.index == 0 ? "Korvel" : "Lunder"; });

}  // namespace
