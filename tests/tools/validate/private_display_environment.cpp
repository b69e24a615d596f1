// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The validator runs of these tests open, click into and close editor windows, and move the
// keyboard focus. They get an X server of their own, so that other tests' windows on the shared
// display (whose pixels those tests read) never meet them. Without a display to begin with they
// stay without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/private_x_server.h"

namespace orvanta::test {
namespace {

class PrivateDisplay : public ::testing::Environment {
  public:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            return;
        }
        std::string display;
        server_ = startPrivateXServer(display, "1280x1024x24");
        if (server_ > 0) {
            setenv("DISPLAY", display.c_str(), 1);
        }
    }
    void TearDown() override { stopPrivateXServer(server_); }

  private:
    pid_t server_ = -1;
};

[[maybe_unused]] ::testing::Environment* const kPrivateDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplay);

}  // namespace
}  // namespace orvanta::test
