// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/wav_writer.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orvanta {

// A virtual file for libsndfile, which writes WAV only where it can seek back to the header.
// In a trial run (no descriptor) it keeps the header bytes and the length of what would be
// written. When streaming, the trial's header has been sent first; what libsndfile writes
// below `dataStart` (its own header, and its updates of it) is dropped, and the data goes out
// in order.
struct WavWriter::Stream {
    // In a trial, bytes beyond this are counted in the length but not stored, so memory stays
    // small for a long render. A header that did not fit would be refused by openStream().
    static constexpr sf_count_t kHeadBytes = 64 * 1024;

    int fd = -1;
    sf_count_t position = 0;
    sf_count_t length = 0;
    sf_count_t dataStart = 0;
    sf_count_t sent = 0;  // data bytes sent after the header
    std::vector<std::uint8_t> head;
    int failure = 0;  // errno of a failed write

    static Stream& of(void* user) { return *static_cast<Stream*>(user); }

    static sf_count_t fileLength(void* user) { return of(user).length; }
    static sf_count_t tell(void* user) { return of(user).position; }
    // The stream is only written, so a read reports the end of the file.
    static sf_count_t read(void*, sf_count_t, void*) { return 0; }

    // Moves only the counter and never the descriptor, which may be a pipe. Whether the new
    // position can be written to is decided in write().
    static sf_count_t seek(sf_count_t offset, int whence, void* user) {
        Stream& s = of(user);
        const sf_count_t base = whence == SEEK_CUR ? s.position : whence == SEEK_END ? s.length : 0;
        s.position = std::max<sf_count_t>(base + offset, 0);
        return s.position;
    }

    static sf_count_t write(const void* data, sf_count_t count, void* user) {
        Stream& s = of(user);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        if (s.fd < 0) {
            if (s.position < kHeadBytes) {
                const sf_count_t kept = std::min(count, kHeadBytes - s.position);
                // The buffer only grows, so when libsndfile goes back to update its header, the
                // new bytes replace the old ones in place.
                if (s.head.size() < static_cast<std::size_t>(s.position + kept)) {
                    s.head.resize(static_cast<std::size_t>(s.position + kept));
                }
                std::copy_n(bytes, kept, s.head.begin() + s.position);
            }
        } else if (s.position + count > s.dataStart) {
            // Bytes already sent cannot be changed, so data is accepted only right behind them:
            // with dataStart 80 and 800 bytes sent, only position 880 will do. A write that starts
            // in the header and runs into the data is refused as well.
            if (s.position != s.dataStart + s.sent) {
                s.failure = ESPIPE;
                return 0;
            }
            if (!sendAll(s.fd, bytes, static_cast<std::size_t>(count), s.failure)) {
                // The short count tells libsndfile of the failure; the reason stays in `failure`
                // for writeFailure().
                return 0;
            }
            s.sent += count;
        }
        // Dropped header bytes are counted too, so that libsndfile finds the position and length
        // it expects.
        s.position += count;
        s.length = std::max(s.length, s.position);
        return count;
    }

    static bool sendAll(int fd, const std::uint8_t* bytes, std::size_t count, int& failure) {
        while (count > 0) {
            // A pipe may take only part of the bytes, so the rest is offered again.
            const ssize_t done = ::write(fd, bytes, count);
            if (done < 0 && errno == EINTR) {
                continue;
            }
            if (done <= 0) {
                // A result of 0 sets no errno, so a general I/O error is reported.
                failure = done < 0 ? errno : EIO;
                return false;
            }
            bytes += done;
            count -= static_cast<std::size_t>(done);
        }
        return true;
    }

    static SF_VIRTUAL_IO io() { return {fileLength, seek, read, write, tell}; }
};

namespace {

// The trial and the stream both take their format from here, so the header sent first describes
// the samples that follow it.
SF_INFO wavInfo(int channels, int sampleRate, SampleFormat format) {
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
    return info;
}

}  // namespace

// Names match exactly, including case; anything else gives no value.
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
    // Also keeps a channel count of 0 from causing a division by zero below.
    if (frames < 0 || channels <= 0) {
        return false;
    }
    const std::int64_t bytesPerFrame = std::int64_t{channels} * bytesPerSample(format);
    // Dividing the limit avoids the overflow that multiplying a huge frame count could cause.
    // Stereo pcm24 has 6 bytes per frame, so up to 715827199 frames fit.
    return frames <= kMaxDataBytes / bytesPerFrame;
}

WavWriter::WavWriter() = default;

WavWriter::~WavWriter() {
    abandon();
}

// Drops any unfinished output first, so a writer can be opened again. A direct file goes through
// openStream(), which sends a finished header ahead of the data; otherwise libsndfile works on the
// descriptor and updates the header itself. Both ways leave `sound_` set and share the clipping
// and staging set up below. `channels` must be at least 1, as the buffer size is divided by it.
bool WavWriter::open(const std::string& path, int channels, int sampleRate, SampleFormat format,
                     std::int64_t totalFrames, std::string& error) {
    abandon();
    if (!file_.create(path, error)) {
        return false;
    }
    channels_ = channels;
    if (file_.direct()) {
        if (!openStream(sampleRate, format, totalFrames, error)) {
            abandon();
            return false;
        }
    } else {
        SF_INFO info = wavInfo(channels, sampleRate, format);
        // SF_FALSE keeps sf_close from closing the descriptor, which `file_` still needs for its
        // commit or discard.
        sound_ = sf_open_fd(file_.fd(), SFM_WRITE, &info, SF_FALSE);
        if (sound_ == nullptr) {
            error = "cannot write " + file_.shownName() + ": " + sf_strerror(nullptr);
            file_.discard();
            return false;
        }
    }
    // Integer formats saturate instead of wrapping around on samples beyond full scale.
    sf_command(sound_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // A whole number of frames and at least one, so a full buffer never ends in the middle of a
    // frame.
    const std::size_t framesStaged = std::max<std::size_t>(
        1, kStagingBytes / sizeof(float) / static_cast<std::size_t>(channels));
    staging_.assign(framesStaged * static_cast<std::size_t>(channels), 0.0f);
    staged_ = 0;
    return true;
}

bool WavWriter::openStream(int sampleRate, SampleFormat format, std::int64_t totalFrames,
                           std::string& error) {
    SF_VIRTUAL_IO io = Stream::io();
    SF_INFO info = wavInfo(channels_, sampleRate, format);
    // The trial: libsndfile writes a file of the render's length in silence, of which only the
    // header is kept. The PEAK chunk, which depends on the samples, is left out here and in the
    // stream (libsndfile keeps its place with padding).
    Stream trial;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &trial);
    if (sound == nullptr) {
        error = "cannot write " + file_.shownName() + ": " + sf_strerror(nullptr);
        return false;
    }
    sf_command(sound, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // Taken before any sample is written, when the position just behind the header is where the
    // data begins.
    const sf_count_t dataStart = trial.position;
    const std::vector<float> silence(std::size_t{4096} * static_cast<std::size_t>(channels_));
    for (std::int64_t left = totalFrames; left > 0; left -= 4096) {
        // 10000 frames are written as 4096, 4096 and 1808.
        sf_writef_float(sound, silence.data(), std::min<std::int64_t>(left, 4096));
    }
    // Closing makes libsndfile update the header with the final sizes, so the header must not be
    // sent before this.
    sf_close(sound);
    if (dataStart <= 0 || trial.head.size() < static_cast<std::size_t>(dataStart)) {
        error = "cannot write " + file_.shownName() + ": no WAV header for a stream";
        return false;
    }

    stream_ = std::make_unique<Stream>();
    stream_->fd = file_.fd();
    stream_->dataStart = dataStart;
    // The full length, with whatever follows the data; finish() compares the stream with it.
    streamLength_ = trial.length;
    if (!Stream::sendAll(stream_->fd, trial.head.data(), static_cast<std::size_t>(dataStart),
                         stream_->failure)) {
        error = "cannot write " + file_.shownName() + ": " + std::strerror(stream_->failure);
        return false;
    }
    sound_ = sf_open_virtual(&io, SFM_WRITE, &info, stream_.get());
    if (sound_ == nullptr) {
        error = "cannot write " + file_.shownName() + ": " + sf_strerror(nullptr);
        return false;
    }
    sf_command(sound_, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // If the second header ended elsewhere than the first, the first samples would be dropped as
    // header bytes or refused as out of order.
    if (stream_->position != dataStart) {
        error = "cannot write " + file_.shownName() + ": the stream's header does not match";
        return false;
    }
    return true;
}

std::string WavWriter::writeFailure() const {
    // The errno of the stream comes first, since libsndfile saw only a short count and not the
    // cause.
    if (stream_ != nullptr && stream_->failure != 0) {
        return std::strerror(stream_->failure);
    }
    return sf_strerror(sound_);
}

bool WavWriter::flush(std::string& error) {
    const auto frames = static_cast<sf_count_t>(staged_ / static_cast<std::size_t>(channels_));
    // Emptied before the write, so a block that fails is not written again by a later flush. The
    // division leaves no remainder, because write() stages whole frames.
    staged_ = 0;
    if (frames > 0 && sf_writef_float(sound_, staging_.data(), frames) != frames) {
        error = "cannot write " + file_.shownName() + ": " + writeFailure();
        return false;
    }
    return true;
}

// Collects small blocks and calls libsndfile only when the buffer is full. Success may therefore
// mean only that the samples are staged; an error can still appear in a later write() or in
// finish().
bool WavWriter::write(const float* samples, std::int64_t frames, std::string& error) {
    if (sound_ == nullptr) {
        error = "no output file is open";
        return false;
    }
    auto remaining = static_cast<std::size_t>(std::max<std::int64_t>(frames, 0)) *
                     static_cast<std::size_t>(channels_);
    while (remaining > 0) {
        // With room for 1000 samples and 900 staged, 300 more go in as 100, a flush, then 200.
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

// The order matters: the staged rest is flushed, closing lets libsndfile complete its header, the
// stream's length is checked, and only then is the file committed. A failure before the commit
// discards the output.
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
    // Cleared even if closing failed, so that abandon() does not close it a second time.
    sound_ = nullptr;
    // The header of a stream has already promised a length, so a render that stopped short is
    // caught here. A plain file has no such promise to keep.
    const bool whole = stream_ == nullptr || stream_->dataStart + stream_->sent == streamLength_;
    if (closed != 0 || !whole) {
        error = "cannot write " + file_.shownName() + ": " +
                (closed != 0 ? sf_error_number(closed) : "the stream is not as long as its header");
        abandon();
        return false;
    }
    stream_.reset();
    return file_.commit(error);
}

// Works in any state, including never opened or half opened, and so serves open(), the failures of
// finish() and the destructor.
void WavWriter::abandon() {
    staged_ = 0;
    if (sound_ != nullptr) {
        // Closing may still write through the stream's callbacks or the descriptor, so it has to
        // come before both are given up.
        sf_close(sound_);
        sound_ = nullptr;
    }
    stream_.reset();
    file_.discard();
}

}  // namespace orvanta
