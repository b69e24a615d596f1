// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Running peak and RMS of a render, and the dBFS figures of its summary.
#pragma once

#include <cstdint>
#include <string>

namespace orvanta {

class SignalStats {
  public:
    // Adds `count` samples of any channel layout. Samples that are not finite are set to 0
    // in place and counted.
    void add(float* samples, std::int64_t count);

    float peak() const { return peak_; }
    double rms() const;
    std::int64_t samples() const { return samples_; }
    std::int64_t nonFinite() const { return nonFinite_; }

  private:
    float peak_ = 0.0f;
    double squares_ = 0.0;
    std::int64_t samples_ = 0;
    std::int64_t nonFinite_ = 0;
};

// 20 log10 of a linear level as text; "-inf dBFS" for silence.
std::string dbfsText(double level);

}  // namespace orvanta
