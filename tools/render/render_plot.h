// The picture of a render: the waveform above, the spectrogram below (log frequency, dBFS
// colour scale, time in seconds), drawn with cairo and saved as PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/render/pending_file.h"
#include "tools/render/spectrogram.h"

namespace orvanta {

class RenderPlot {
  public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 820;

    RenderPlot(std::int64_t totalFrames, double sampleRate);

    // The mono mix, in order, `totalFrames` in all.
    void add(const float* mono, int frames) { analysis_.add(mono, frames); }

    // Draws the PNG into the pending file's temporary path (the caller commits it); `title`
    // goes above the picture.
    bool write(const PendingFile& file, const std::string& title, std::string& error);

    const Spectrogram& analysis() const { return analysis_; }

  private:
    Spectrogram analysis_;
};

// Colour of a level on the plot's dB scale, as 0xRRGGBB.
std::uint32_t levelColour(float db);

}  // namespace orvanta
