// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/sample_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orvanta {

// Stores interleaved float blocks in a temporary file and later plays them into another sink. The
// order is open, all writes, then replay: writing and reading share one file offset, which replay
// first rewinds. The frame count grows with each complete block and tells replay how far to read.
// Closing the descriptor frees the storage, as the file has no name by then.
SampleSpool::~SampleSpool() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool SampleSpool::open(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    folder_ = tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        // Where the file system has no unnamed files: a name, removed at once.
        std::string pattern = folder_ + "/orvanta-render.XXXXXX";
        // mkostemp puts the final name in place of the X's, so it needs a writable,
        // null-terminated copy.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ >= 0) {
            ::unlink(name.data());
        }
    }
    if (fd_ < 0) {
        error = "cannot keep the render for --normalize in folder " + folder_ + ": " +
                std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

bool transfer(int fd, void* data, std::size_t bytes, bool writing, int& failure) {
    auto* p = static_cast<char*>(data);
    while (bytes > 0) {
        // Either call may move fewer bytes than asked for; the loop carries on from where it
        // stopped.
        const ssize_t done = writing ? ::write(fd, p, bytes) : ::read(fd, p, bytes);
        // A signal came before any byte was moved, so the same call is simply repeated.
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            // A result of 0 sets no errno, so one is chosen: a full disk when writing, an I/O
            // error when the file ends too early on reading.
            failure = done < 0 ? errno : (writing ? ENOSPC : EIO);
            return false;
        }
        p += done;
        bytes -= static_cast<std::size_t>(done);
    }
    return true;
}

}  // namespace

bool SampleSpool::write(float* samples, int frames, std::string& error) {
    int failure = 0;
    if (!transfer(fd_, samples, std::size_t(frames) * channels_ * sizeof(float), true, failure)) {
        error = "cannot keep the render for --normalize in folder " + folder_ + ": " +
                std::strerror(failure);
        return false;
    }
    // Not reached after a failure, so a block stored only in part is never counted.
    frames_ += frames;
    return true;
}

bool SampleSpool::replay(FrameSink& sink, std::string& error) {
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        error = "cannot read back the render for --normalize: " + std::string(std::strerror(errno));
        return false;
    }
    constexpr int kFramesPerRead = 16384;
    std::vector<float> block(std::size_t(kFramesPerRead) * channels_);
    for (std::int64_t done = 0; done < frames_;) {
        // 40000 frames are read as 16384, 16384 and 7232.
        const int frames = static_cast<int>(std::min<std::int64_t>(kFramesPerRead, frames_ - done));
        int failure = 0;
        if (!transfer(fd_, block.data(), std::size_t(frames) * channels_ * sizeof(float), false,
                      failure)) {
            error = "cannot read back the render for --normalize: " +
                    std::string(std::strerror(failure));
            return false;
        }
        // The sink may change the block in place; the file keeps the original samples.
        if (!sink.write(block.data(), frames, error)) {
            return false;
        }
        done += frames;
    }
    return true;
}

}  // namespace orvanta
