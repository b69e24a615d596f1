// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A one-line progress bar on stderr, redrawn at most ten times a second.
#pragma once

#include <chrono>
#include <cstdint>

namespace orvanta {

class ProgressBar {
  public:
    // Draws only when `enabled` (the caller checks that stderr is a terminal).
    ProgressBar(bool enabled, std::int64_t totalFrames, double sampleRate);

    void update(std::int64_t framesDone);
    // Clears the line.
    void finish();

  private:
    void draw(std::int64_t framesDone);

    bool enabled_;
    bool drawn_ = false;
    std::int64_t totalFrames_;
    double sampleRate_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace orvanta
