// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Running peak and RMS of a render, and the dBFS figures of its summary.
#pragma once

#include <cstdint>
#include <string>

namespace orvanta {

class SignalStats {
  public:
    // Adds `frames` interleaved frames of `channels` samples. Samples that are not finite are
    // set to 0 in place and counted.
    void add(float* samples, std::int64_t frames, int channels);

    float peak() const { return peak_; }
    // The first frame that reaches the peak.
    std::int64_t peakFrame() const { return peakFrame_; }
    double rms() const;
    std::int64_t samples() const { return samples_; }
    std::int64_t nonFinite() const { return nonFinite_; }

  private:
    float peak_ = 0.0f;
    std::int64_t peakFrame_ = 0;
    std::int64_t frames_ = 0;
    double squares_ = 0.0;
    std::int64_t samples_ = 0;
    std::int64_t nonFinite_ = 0;
};

// 20 log10 of a linear level as text; "-inf dBFS" for silence.
std::string dbfsText(double level);
// The same with its sign, for levels above full scale: "+10.3 dBFS".
std::string signedDbfsText(double level);

}  // namespace orvanta
