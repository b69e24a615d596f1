// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/spectrogram.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvanta {
namespace {

// Turns a mono stream into waveform extents and log-frequency levels per picture column without
// keeping the signal. Each sample is made finite and clamped, then added to its waveform column
// and to a ring of the latest frames. As soon as the ring reaches the end of a column's window,
// that column is transformed and its bins are mapped to rows. finish() must follow the last add():
// it feeds silence until the remaining columns are complete and only then fills in the RMS values.
constexpr float kFloorDb = -160.0f;
// Samples beyond this (+120 dBFS) are drawn at it, so that no sum of the analysis overflows.
constexpr float kLargestSample = 1e6f;

int fftSizeFor(double sampleRate) {
    // About 85 ms: enough resolution for the low octaves of a log axis.
    int size = 256;
    // At 48000 Hz the target is 4080 frames, so the size becomes 4096.
    while (size < 32768 && size < sampleRate * 0.085) {
        size *= 2;
    }
    return size;
}

fftwf_complex* spectrum(void* p) {
    return static_cast<fftwf_complex*>(p);
}

}  // namespace

// Members are initialised in the order the header declares them, so the sizes must stay declared
// above the vectors built from them. The low edge is capped at a twentieth of the sample rate,
// which keeps at least a factor of ten between it and the top of the axis.
Spectrogram::Spectrogram(std::int64_t totalFrames, double sampleRate, int columns, int rows,
                         double lowHz)
    : totalFrames_(std::max<std::int64_t>(totalFrames, 0)),
      sampleRate_(sampleRate),
      columns_(std::max(columns, 1)),
      rows_(std::max(rows, 1)),
      lowHz_(std::min(lowHz, sampleRate / 20)),
      fftSize_(fftSizeFor(sampleRate)),
      ring_(fftSize_, 0.0f),
      window_(fftSize_),
      binDb_(fftSize_ / 2 + 1, kFloorDb),
      wave_(columns_),
      waveSquares_(columns_, 0.0),
      waveCounts_(columns_, 0),
      levels_(std::size_t(columns_) * rows_, kFloorDb) {
    double sum = 0.0;
    for (int i = 0; i < fftSize_; ++i) {
        // A Hann window, whose sum is half its length: 2048 for 4096 frames.
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / fftSize_);
        window_[i] = static_cast<float>(w);
        sum += w;
    }
    // A full-scale sine shows as 0 dBFS.
    windowGain_ = static_cast<float>(2.0 / sum);
    // The plan is tied to these two buffers, so they must stay in place for as long as it is used.
    fftIn_ = fftwf_alloc_real(fftSize_);
    fftOut_ = fftwf_alloc_complex(fftSize_ / 2 + 1);
    plan_ = fftwf_plan_dft_r2c_1d(fftSize_, fftIn_, spectrum(fftOut_), FFTW_ESTIMATE);
}

Spectrogram::~Spectrogram() {
    fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
    fftwf_free(fftIn_);
    fftwf_free(fftOut_);
}

double Spectrogram::rowFrequency(double rowPosition) const {
    // Equal steps of position multiply the frequency by equal factors: from 20 Hz to 24000 Hz, the
    // middle row lies at about 693 Hz.
    return lowHz_ * std::pow(highHz() / lowHz_, rowPosition / rows_);
}

std::int64_t Spectrogram::columnEnd(int column) const {
    // The window of a column is centred on the column's middle frame.
    const double centre = (column + 0.5) * static_cast<double>(totalFrames_) / columns_;
    // The number of frames that must have been pushed. With 48000 frames, 1000 columns and a
    // window of 4096, column 0 is centred on frame 24 and ends at 2072; the part before the signal
    // is the ring's initial zeros.
    return static_cast<std::int64_t>(std::floor(centre)) + fftSize_ / 2;
}

void Spectrogram::push(float sample) {
    // Keeps the padding of finish() out of the waveform, the column index in range and a length of
    // 0 out of the division.
    if (framesSeen_ < totalFrames_) {
        const int column = static_cast<int>(framesSeen_ * columns_ / totalFrames_);
        WaveColumn& wave = wave_[column];
        // The first sample sets both ends; starting from 0 would stretch a column that lies wholly
        // above or below zero.
        if (waveCounts_[column] == 0) {
            wave.min = wave.max = sample;
        } else {
            wave.min = std::min(wave.min, sample);
            wave.max = std::max(wave.max, sample);
        }
        waveSquares_[column] += double(sample) * sample;
        ++waveCounts_[column];
    }
    ring_[ringPos_] = sample;
    ringPos_ = (ringPos_ + 1) % ring_.size();
    ++framesSeen_;
    // A loop, because one frame can complete several columns when there are more columns than
    // frames.
    while (nextColumn_ < columns_ && framesSeen_ >= columnEnd(nextColumn_)) {
        analyseColumn(nextColumn_++);
    }
}

void Spectrogram::add(const float* mono, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float s = mono[i];
        push(std::isfinite(s) ? std::clamp(s, -kLargestSample, kLargestSample) : 0.0f);
    }
}

void Spectrogram::finish() {
    // The bound ends the padding even when fewer frames were added than announced; columns not
    // reached stay at the floor.
    for (int pad = 0; nextColumn_ < columns_ && pad <= fftSize_; ++pad) {
        push(0.0f);
    }
    for (int c = 0; c < columns_; ++c) {
        if (waveCounts_[c] > 0) {
            wave_[c].rms = static_cast<float>(std::sqrt(waveSquares_[c] / waveCounts_[c]));
        }
    }
}

void Spectrogram::analyseColumn(int column) {
    // The ring holds the last fftSize frames, the oldest at ringPos_.
    for (int i = 0; i < fftSize_; ++i) {
        fftIn_[i] = ring_[(ringPos_ + i) % ring_.size()] * window_[i];
    }
    fftwf_execute(static_cast<fftwf_plan>(plan_));
    const fftwf_complex* bins = spectrum(fftOut_);
    const int binCount = fftSize_ / 2 + 1;
    for (int k = 0; k < binCount; ++k) {
        const float magnitude = std::hypot(bins[k][0], bins[k][1]) * windowGain_;
        const float db = 20.0f * std::log10(magnitude);
        // An empty bin gives log10(0), minus infinity, and is set to the floor.
        binDb_[k] = std::isfinite(db) ? std::max(db, kFloorDb) : kFloorDb;
    }
    const double binsPerHz = fftSize_ / sampleRate_;
    float* out = &levels_[std::size_t(column) * rows_];
    for (int row = 0; row < rows_; ++row) {
        // Rounding both edges up means that neighbouring rows share no bin. With 4096 points at
        // 48000 Hz, a row from 1000 to 1020 Hz spans positions 85.3 to 87.04 and takes bins 86 and
        // 87.
        const int first = static_cast<int>(std::ceil(rowFrequency(row) * binsPerHz));
        const int last =
            std::min(static_cast<int>(std::ceil(rowFrequency(row + 1) * binsPerHz)), binCount);
        if (first < last) {
            // The maximum rather than the mean, so a single tone keeps its level in a wide row.
            out[row] = *std::max_element(binDb_.begin() + first, binDb_.begin() + last);
            continue;
        }
        // Narrower than a bin: a parabola through the three nearest bins, which follows the
        // window's main lobe closely, so a tone peaks on its own row.
        const double position = rowFrequency(row + 0.5) * binsPerHz;
        // Leaves a neighbour on each side for the parabola.
        const int k = std::clamp(static_cast<int>(std::lround(position)), 1, binCount - 2);
        const double d = position - k;
        const double a = binDb_[k - 1], b = binDb_[k], c = binDb_[k + 1];
        // With a = -20, b = -10, c = -20 and d = 0.25 this gives -10.625.
        const double value = b + 0.5 * d * (c - a) + 0.5 * d * d * (a - 2 * b + c);
        out[row] =
            std::isfinite(value) ? static_cast<float>(std::max(value, double(kFloorDb))) : kFloorDb;
    }
}

}  // namespace orvanta
