// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/signal_stats.h"

#include <cmath>
#include <cstdio>

namespace orvanta {

// Gathers peak, sum of squares and counts over successive blocks; the RMS is worked out only when
// asked for, and the text functions turn linear levels into dBFS. A sample that is not finite is
// replaced before it is measured, since one NaN would spoil the sum for good.
void SignalStats::add(float* samples, std::int64_t frames, int channels) {
    const std::int64_t count = frames * channels;
    for (std::int64_t i = 0; i < count; ++i) {
        float s = samples[i];
        if (!std::isfinite(s)) {
            samples[i] = s = 0.0f;
            ++nonFinite_;
        }
        const float magnitude = std::fabs(s);
        if (magnitude > peak_) {
            peak_ = magnitude;
            // `frames_` still counts the earlier blocks only. In stereo, i = 5 is frame 2 of this
            // block.
            peakFrame_ = frames_ + i / channels;
        }
        squares_ += double(s) * s;
    }
    samples_ += count;
    frames_ += frames;
}

double SignalStats::rms() const {
    return samples_ > 0 ? std::sqrt(squares_ / samples_) : 0.0;
}

std::string dbfsText(double level) {
    // The negated test also catches NaN.
    if (!(level > 0.0)) {
        return "-inf dBFS";
    }
    // A level of 0.5 gives "-6.0 dBFS".
    const double db = 20.0 * std::log10(level);
    if (db < -200.0) {
        return "below -200 dBFS";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", db);
    return text;
}

std::string signedDbfsText(double level) {
    const std::string text = dbfsText(level);
    // A level of 1.001 reads "+0.0 dBFS", while exactly 1 has no sign.
    return level > 1.0 ? "+" + text : text;
}

}  // namespace orvanta
