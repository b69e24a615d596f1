// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Streaming analysis of a render for its picture: the waveform's extent per pixel column and
// a log-frequency spectrogram in dBFS, built block by block with fixed memory.
#pragma once

#include <cstdint>
#include <vector>

namespace orvanta {

struct WaveColumn {
    float min = 0.0f;
    float max = 0.0f;
    float rms = 0.0f;
};

class Spectrogram {
  public:
    // `totalFrames` is the length of the signal that will be added; the analysis makes
    // `columns` time slices of `rows` log-spaced frequency bands from `lowHz` to half the
    // sample rate.
    Spectrogram(std::int64_t totalFrames, double sampleRate, int columns, int rows,
                double lowHz = 20.0);
    ~Spectrogram();
    Spectrogram(const Spectrogram&) = delete;
    Spectrogram& operator=(const Spectrogram&) = delete;

    void add(const float* mono, int frames);
    // Analyses the columns whose window reaches past the end of the signal.
    void finish();

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    double sampleRate() const { return sampleRate_; }
    double lowHz() const { return lowHz_; }
    double highHz() const { return sampleRate_ / 2; }
    std::int64_t totalFrames() const { return totalFrames_; }
    int fftSize() const { return fftSize_; }

    const std::vector<WaveColumn>& wave() const { return wave_; }
    // dBFS of row `row` (0 = the lowest band) in column `column`.
    float level(int column, int row) const { return levels_[std::size_t(column) * rows_ + row]; }
    // Frequency at a row position from 0 (low edge) to rows (high edge).
    double rowFrequency(double rowPosition) const;

  private:
    void push(float sample);
    void analyseColumn(int column);
    std::int64_t columnEnd(int column) const;

    std::int64_t totalFrames_;
    double sampleRate_;
    int columns_;
    int rows_;
    double lowHz_;
    int fftSize_;

    std::vector<float> ring_;
    std::size_t ringPos_ = 0;
    std::int64_t framesSeen_ = 0;
    int nextColumn_ = 0;

    std::vector<float> window_;
    float windowGain_ = 1.0f;
    float* fftIn_ = nullptr;
    void* fftOut_ = nullptr;  // fftwf_complex[fftSize/2 + 1]
    void* plan_ = nullptr;
    std::vector<float> binDb_;

    std::vector<WaveColumn> wave_;
    std::vector<double> waveSquares_;
    std::vector<std::int64_t> waveCounts_;
    std::vector<float> levels_;
};

}  // namespace orvanta
