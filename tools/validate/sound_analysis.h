// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Measurements of rendered sound for the checks that compare renders by what they sound like
// rather than sample for sample: where a note starts, its pitch, and its level per octave band.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {

// Every output channel of a recording summed into one.
std::vector<float> mixDown(const Recording& recording);

// The largest magnitude in samples[begin, end).
float peakOf(const std::vector<float>& samples, std::size_t begin, std::size_t end);

// The first frame at or after begin whose magnitude reaches threshold; -1 when none does.
long firstFrameAbove(const std::vector<float>& samples, std::size_t begin, float threshold);

// The fundamental frequency of samples[begin, begin + window) in Hz, by the YIN difference
// function (searched between 40 Hz and 2 kHz); 0 when the sound has no clear period.
double fundamentalHz(const std::vector<float>& samples, std::size_t begin, std::size_t window,
                     double sampleRate);

// Levels in dB of the octave bands centred on 125 Hz to 16 kHz (those below the Nyquist
// frequency), and of all of them together. The bands below 125 Hz are left out: in a short render
// their level depends on where a low note's waveform starts.
struct BandLevels {
    std::vector<double> bands;
    double overall = 0.0;
};
BandLevels bandLevels(const std::vector<float>& samples, double sampleRate);

// How far apart two sounds are, in dB: the larger of the difference of their overall levels and
// the largest difference of a band that is within 30 dB of the loudest band of either.
double levelDistance(const BandLevels& a, const BandLevels& b);

}  // namespace orvanta::validate
