// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/progress_bar.h"

#include <algorithm>
#include <cstdio>

namespace orvanta {

// Draws a text bar on stderr that rewrites its own line: update() passes on to draw() at most once
// every 100 ms, and finish() erases the line. The total is raised to at least 1 because draw()
// divides by it.
ProgressBar::ProgressBar(bool enabled, std::int64_t totalFrames, double sampleRate)
    : enabled_(enabled),
      totalFrames_(std::max<std::int64_t>(totalFrames, 1)),
      sampleRate_(sampleRate) {}

void ProgressBar::update(std::int64_t framesDone) {
    if (!enabled_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // Until something is drawn the time limit does not apply, so the first call shows the bar at
    // once.
    if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(100)) {
        return;
    }
    lastDraw_ = now;
    draw(framesDone);
}

void ProgressBar::draw(std::int64_t framesDone) {
    constexpr int kWidth = 40;
    const double fraction = std::clamp(double(framesDone) / totalFrames_, 0.0, 1.0);
    const int filled = static_cast<int>(fraction * kWidth);
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) {
        bar[i] = i < filled ? '#' : '-';
    }
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\r[%s] %3d%%  %.1f / %.1f s", bar, static_cast<int>(fraction * 100),
                 framesDone / sampleRate_, totalFrames_ / sampleRate_);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::finish() {
    if (enabled_ && drawn_) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
    drawn_ = false;
}

}  // namespace orvanta
