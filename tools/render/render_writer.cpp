// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/render_writer.h"

#include <cmath>

#include "tools/render/render_plot.h"
#include "tools/render/wav_writer.h"

namespace orvanta {

// Scales a block in place, measures it, averages its channels to mono for the picture if there is
// one, and writes it out. Measuring follows the gain so that the figures are those of the file,
// and precedes the other two so that both get zeros for samples that are not finite. The gain from
// normalizingGain needs the peak of the whole render, so it must be set before the first block.
bool RenderWriter::write(float* samples, int frames, std::string& error) {
    const std::size_t count = static_cast<std::size_t>(frames) * channels_;
    if (gain_ != 1.0f) {
        for (std::size_t i = 0; i < count; ++i) {
            samples[i] *= gain_;
        }
    }
    stats_.add(samples, frames, channels_);
    if (plot_ != nullptr) {
        mono_.resize(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < channels_; ++c) {
                sum += samples[std::size_t(i) * channels_ + c];
            }
            mono_[i] = sum / channels_;
        }
        plot_->add(mono_.data(), frames);
    }
    return wav_.write(samples, frames, error);
}

float normalizingGain(float peak, double dbfs) {
    // Written as a negation so that a NaN peak also gives 1.
    if (!(peak > 0.0f)) {
        return 1.0f;
    }
    const double exact = std::pow(10.0, dbfs / 20.0);
    const float level = static_cast<float>(exact);
    float gain = static_cast<float>(exact / peak);
    // One step of rounding may land just above; the product is monotonic in the sample.
    while (peak * gain > level) {
        // Goes down one float at a time. A peak of 0.5 at 0 dBFS gives gain 2 and product 1, which
        // needs no step.
        gain = std::nextafter(gain, 0.0f);
    }
    return gain;
}

}  // namespace orvanta
