// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The picture of a render: the waveform above, the spectrogram below (log frequency, dBFS
// colour scale, time in seconds), drawn with cairo and saved as PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/render/output_file.h"
#include "tools/render/spectrogram.h"

namespace orvanta {

struct PlotArea {
    int left, top, right, bottom;
};

class RenderPlot {
  public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 820;
    static constexpr PlotArea kWaveArea = {78, 44, kWidth - 110, 250};
    static constexpr PlotArea kSpectrogramArea = {78, 276, kWidth - 110, kHeight - 52};
    static constexpr float kTopDb = 0.0f;
    static constexpr float kBottomDb = -100.0f;

    RenderPlot(std::int64_t totalFrames, double sampleRate);

    // The mono mix, in order, `totalFrames` in all.
    void add(const float* mono, int frames) { analysis_.add(mono, frames); }
    // Analyses the last columns; write() does this itself.
    void finish() { analysis_.finish(); }

    // Draws the PNG into the open file (the caller commits it); `title` goes above the picture.
    bool write(const OutputFile& file, const std::string& title, std::string& error);

    const Spectrogram& analysis() const { return analysis_; }

    // Pixel rows of a frequency in the spectrogram and of a level in the waveform.
    double frequencyY(double hz) const;
    double amplitudeY(double level) const;
    // The same on an axis that runs from -limit to limit.
    static double amplitudeY(double level, double limit);
    // The waveform's axis runs from -waveLimit() to waveLimit(): full scale (1), or a round
    // number at or above the largest sample when the render passes full scale.
    double waveLimit() const;

  private:
    Spectrogram analysis_;
};

// Frees cairo's and fontconfig's process-wide caches; call when no drawing is left to do.
void releaseDrawingCaches();

// Colour of a level on the plot's dB scale, as 0xRRGGBB.
std::uint32_t levelColour(float db);

}  // namespace orvanta
