// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/wav_writer.h"

#include <sndfile.h>

#include <algorithm>

namespace orvanta {

std::optional<SampleFormat> sampleFormatFromName(std::string_view name) {
    if (name == "float32") {
        return SampleFormat::Float32;
    }
    if (name == "pcm16") {
        return SampleFormat::Pcm16;
    }
    if (name == "pcm24") {
        return SampleFormat::Pcm24;
    }
    return std::nullopt;
}

int bytesPerSample(SampleFormat format) {
    switch (format) {
        case SampleFormat::Pcm16:
            return 2;
        case SampleFormat::Pcm24:
            return 3;
        case SampleFormat::Float32:
            break;
    }
    return 4;
}

bool fitsInWav(std::int64_t frames, int channels, SampleFormat format) {
    // Room for the header chunks that libsndfile writes before and after the data.
    constexpr std::int64_t kMaxDataBytes = 0xFFFFFFFFll - 4096;
    if (frames < 0 || channels <= 0) {
        return false;
    }
    const std::int64_t bytesPerFrame = std::int64_t{channels} * bytesPerSample(format);
    return frames <= kMaxDataBytes / bytesPerFrame;
}

WavWriter::~WavWriter() {
    abandon();
}

bool WavWriter::open(const std::string& path, int channels, int sampleRate, SampleFormat format,
                     std::string& error) {
    abandon();
    if (!file_.create(path, error)) {
        return false;
    }
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV;
    switch (format) {
        case SampleFormat::Float32:
            info.format |= SF_FORMAT_FLOAT;
            break;
        case SampleFormat::Pcm16:
            info.format |= SF_FORMAT_PCM_16;
            break;
        case SampleFormat::Pcm24:
            info.format |= SF_FORMAT_PCM_24;
            break;
    }
    sound_ = sf_open_fd(file_.fd(), SFM_WRITE, &info, SF_FALSE);
    if (sound_ == nullptr) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        file_.discard();
        return false;
    }
    // Integer formats saturate instead of wrapping around on samples beyond full scale.
    sf_command(sound_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    channels_ = channels;
    const std::size_t framesStaged = std::max<std::size_t>(
        1, kStagingBytes / sizeof(float) / static_cast<std::size_t>(channels));
    staging_.assign(framesStaged * static_cast<std::size_t>(channels), 0.0f);
    staged_ = 0;
    return true;
}

bool WavWriter::flush(std::string& error) {
    const auto frames = static_cast<sf_count_t>(staged_ / static_cast<std::size_t>(channels_));
    staged_ = 0;
    if (frames > 0 && sf_writef_float(sound_, staging_.data(), frames) != frames) {
        error = "cannot write " + file_.finalPath() + ": " + sf_strerror(sound_);
        return false;
    }
    return true;
}

bool WavWriter::write(const float* samples, std::int64_t frames, std::string& error) {
    if (sound_ == nullptr) {
        error = "no output file is open";
        return false;
    }
    auto remaining = static_cast<std::size_t>(std::max<std::int64_t>(frames, 0)) *
                     static_cast<std::size_t>(channels_);
    while (remaining > 0) {
        const std::size_t taken = std::min(remaining, staging_.size() - staged_);
        std::copy_n(samples, taken, staging_.begin() + static_cast<std::ptrdiff_t>(staged_));
        staged_ += taken;
        samples += taken;
        remaining -= taken;
        if (staged_ == staging_.size() && !flush(error)) {
            return false;
        }
    }
    return true;
}

bool WavWriter::finish(std::string& error) {
    if (sound_ == nullptr) {
        error = "no output file is open";
        return false;
    }
    if (!flush(error)) {
        abandon();
        return false;
    }
    const int closed = sf_close(sound_);
    sound_ = nullptr;
    if (closed != 0) {
        error = "cannot write " + file_.finalPath() + ": " + sf_error_number(closed);
        file_.discard();
        return false;
    }
    return file_.commit(error);
}

void WavWriter::abandon() {
    staged_ = 0;
    if (sound_ != nullptr) {
        sf_close(sound_);
        sound_ = nullptr;
    }
    file_.discard();
}

}  // namespace orvanta
