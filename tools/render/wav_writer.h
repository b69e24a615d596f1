// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// WAV output through libsndfile. A file is written under a temporary name: the destination
// appears only when every frame and the header are written. A device, a FIFO or standard
// output is streamed: the header, made by libsndfile with the render's length, goes first,
// then the data, and nothing seeks back. Frames are gathered in a 64 KiB staging buffer and
// handed to libsndfile when it is full, so that small blocks do not mean one system call each.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/render/output_file.h"

typedef struct sf_private_tag SNDFILE;

namespace orvanta {

enum class SampleFormat { Float32, Pcm16, Pcm24 };

std::optional<SampleFormat> sampleFormatFromName(std::string_view name);
int bytesPerSample(SampleFormat format);

// Whether a WAV file of this many frames fits the format's 4 GiB size field.
bool fitsInWav(std::int64_t frames, int channels, SampleFormat format);

class WavWriter {
  public:
    WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();  // an unfinished file is removed

    // `totalFrames` is the length of the render, which a stream's header states up front.
    bool open(const std::string& path, int channels, int sampleRate, SampleFormat format,
              std::int64_t totalFrames, std::string& error);
    // `samples` holds `frames` interleaved frames of `channels` samples.
    bool write(const float* samples, std::int64_t frames, std::string& error);
    // Completes the data and the header and moves the file into place.
    bool finish(std::string& error);
    // Removes the unfinished file.
    void abandon();

    const OutputFile& file() const { return file_; }

    static constexpr std::size_t kStagingBytes = 64 * 1024;

    struct Stream;  // the virtual file of a streamed WAV

  private:
    bool flush(std::string& error);
    bool openStream(int sampleRate, SampleFormat format, std::int64_t totalFrames,
                    std::string& error);
    std::string writeFailure() const;

    OutputFile file_;
    std::unique_ptr<Stream> stream_;
    std::int64_t streamLength_ = 0;  // the length its header states
    SNDFILE* sound_ = nullptr;
    int channels_ = 0;
    std::vector<float> staging_;  // whole interleaved frames
    std::size_t staged_ = 0;      // samples in staging_
};

}  // namespace orvanta
