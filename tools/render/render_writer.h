// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The last step of a render: frames scaled by a gain, measured, drawn into the picture and
// written to the WAV file.
#pragma once

#include <vector>

#include "tools/render/frame_sink.h"
#include "tools/render/signal_stats.h"

namespace orvanta {

class RenderPlot;
class WavWriter;

class RenderWriter : public FrameSink {
  public:
    RenderWriter(WavWriter& wav, RenderPlot* plot, int channels)
        : wav_(wav), plot_(plot), channels_(channels) {}

    void setGain(float gain) { gain_ = gain; }
    bool write(float* samples, int frames, std::string& error) override;

    // Of the samples as written.
    const SignalStats& stats() const { return stats_; }

  private:
    WavWriter& wav_;
    RenderPlot* plot_;
    int channels_;
    float gain_ = 1.0f;
    SignalStats stats_;
    std::vector<float> mono_;
};

// The gain that takes a render's peak to `dbfs` (1 for silence). The peak times the gain,
// in float as the samples are scaled, does not pass the level asked for.
float normalizingGain(float peak, double dbfs);

}  // namespace orvanta
