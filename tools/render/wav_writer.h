// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// WAV output through libsndfile, written as a pending file: the destination appears only
// when every frame and the header are written. Frames are gathered in a 64 KiB staging buffer
// and handed to libsndfile when it is full, so that small blocks do not mean one system call
// each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/render/pending_file.h"

typedef struct sf_private_tag SNDFILE;

namespace orvanta {

enum class SampleFormat { Float32, Pcm16, Pcm24 };

std::optional<SampleFormat> sampleFormatFromName(std::string_view name);
int bytesPerSample(SampleFormat format);

// Whether a WAV file of this many frames fits the format's 4 GiB size field.
bool fitsInWav(std::int64_t frames, int channels, SampleFormat format);

class WavWriter {
  public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();  // an unfinished file is removed

    bool open(const std::string& path, int channels, int sampleRate, SampleFormat format,
              std::string& error);
    // `samples` holds `frames` interleaved frames of `channels` samples.
    bool write(const float* samples, std::int64_t frames, std::string& error);
    // Completes the data and the header and moves the file into place.
    bool finish(std::string& error);
    // Removes the unfinished file.
    void abandon();

    static constexpr std::size_t kStagingBytes = 64 * 1024;

  private:
    bool flush(std::string& error);

    PendingFile file_;
    SNDFILE* sound_ = nullptr;
    int channels_ = 0;
    std::vector<float> staging_;  // whole interleaved frames
    std::size_t staged_ = 0;      // samples in staging_
};

}  // namespace orvanta
