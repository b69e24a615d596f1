// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// SIGINT, SIGTERM and SIGHUP as requests to stop, taken by the main thread only: they are blocked
// before any other thread starts (the audio server's threads inherit the mask) and waited for.
#pragma once

#include <chrono>

namespace orvanta {

// Call before any thread is started.
void blockStopSignals();
// Waits up to `timeout` for a stop request; true if one came.
bool waitForStopSignal(std::chrono::milliseconds timeout);

}  // namespace orvanta
