// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// An Xvfb of the test's own as $DISPLAY while the object lives, with a screen large enough for
// an editor at scale 2; the old $DISPLAY comes back afterwards.
#pragma once

#include <sys/types.h>

#include <string>

namespace orvanta::test {

class PrivateDisplay {
  public:
    explicit PrivateDisplay(const char* screen = "1600x900x24");
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // False when Xvfb could not start; $DISPLAY is then unchanged.
    bool isRunning() const { return server_ >= 0; }
    const std::string& name() const { return display_; }

  private:
    pid_t server_ = -1;
    std::string display_;
    std::string oldDisplay_;
    bool hadOldDisplay_ = false;
};

}  // namespace orvanta::test
