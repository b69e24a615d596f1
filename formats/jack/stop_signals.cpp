// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formats/jack/stop_signals.h"

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace orvanta {
namespace {

// Blocking and waiting share this one set, so a stop signal that arrives between waits stays
// pending until the next wait takes it.
sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void blockStopSignals() {
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool waitForStopSignal(std::chrono::milliseconds timeout) {
    const sigset_t set = stopSet();
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    // 1500 ms becomes 1 s and 500000000 ns, as tv_nsec must stay below a full second.
    wait.tv_nsec = static_cast<long>(timeout.count() % 1000) * 1000000L;
    return sigtimedwait(&set, nullptr, &wait) > 0;
}

}  // namespace orvanta
