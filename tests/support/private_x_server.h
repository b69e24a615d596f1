// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// An Xvfb of the test's own, so that its windows meet no other test's.
#pragma once

#include <sys/types.h>

#include <string>

namespace orvanta::test {

// Starts Xvfb on a free display number with one screen of the given size ("800x600x24"); its
// pid, or -1 when it cannot start. display gets ":N".
pid_t startPrivateXServer(std::string& display, const char* screen);

// Ends the server and waits for it.
void stopPrivateXServer(pid_t server);

}  // namespace orvanta::test
