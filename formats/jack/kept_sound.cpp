// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formats/jack/kept_sound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "orvanta_instrument_info.h"
#include "presets/fxp_file.h"

namespace orvanta {
namespace {

// The version field of the program files made for the plug-ins.
constexpr std::int32_t kProgramVersion = 1;

// write() may take only part of the data, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. A result of 0 counts as failure, or the loop might never
// end.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// With XDG_STATE_HOME unset and HOME=/home/user the folder is /home/user/.local/state/orvanta. The
// path is empty when neither variable holds an absolute path.
std::string keptSoundPath(const std::string& program) {
    // A relative $XDG_STATE_HOME is to be ignored, as the base directory rules say.
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            return {};
        }
        base = std::string(home) + "/.local/state";
    }
    return base + "/orvanta/" + program + ".fxp";
}

// The bytes go to a temporary file that is then renamed over the target, so a failure on the way
// leaves the previous sound in place.
bool saveKeptSound(const std::string& path, const KeptSound& sound, std::string& error) {
    FxpProgram program;
    program.uniqueId = kInstrumentInfo.vstUniqueId;
    program.version = kProgramVersion;
    program.name = sound.presetName;
    program.values.assign(sound.values.begin(), sound.values.end());
    const std::vector<std::uint8_t> bytes = encodeFxp(program);

    const std::filesystem::path target(path);
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
        error = "cannot make the folder " + target.parent_path().string() + ": " + ec.message();
        return false;
    }
    // It sits in the target's own folder because rename() cannot cross file systems, and the
    // process id keeps two running programs from writing the same temporary file.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    // The data is flushed to disk before the rename, so that the new name does not end up pointing
    // at unwritten contents after a crash.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept because close() may overwrite errno; close()'s own error is reported only when the
    // writing had succeeded.
    const int writeErrno = errno;
    if (::close(fd) != 0 || !written) {
        error = "cannot write " + temporary + ": " + std::strerror(written ? errno : writeErrno);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// A missing file is the normal first run and gives Absent without an error text. `sound` is
// written only after every check has passed, so it is unchanged unless the result is Loaded.
KeptSoundRead loadKeptSound(const std::string& path, KeptSound& sound, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return KeptSoundRead::Absent;
        }
        error = path + ": " + std::strerror(errno);
        return KeptSoundRead::Ignored;
    }
    // A FIFO or a device would block the read or never end.
    if (!S_ISREG(info.st_mode)) {
        error = path + ": not a regular file";
        return KeptSoundRead::Ignored;
    }
    FxpProgram program;
    if (!readFxpFile(path, program, error)) {
        return KeptSoundRead::Ignored;
    }
    if (program.uniqueId != kInstrumentInfo.vstUniqueId || program.version != kProgramVersion) {
        error = path + ": the program of another instrument";
        return KeptSoundRead::Ignored;
    }
    // The copy at the end relies on this exact count.
    if (program.values.size() != static_cast<std::size_t>(kNumParams)) {
        error = path + ": " + std::to_string(program.values.size()) + " values, not " +
                std::to_string(kNumParams);
        return KeptSoundRead::Ignored;
    }
    for (std::size_t i = 0; i < program.values.size(); ++i) {
        const float value = program.values[i];
        // NaN fails both comparisons, so it needs the isfinite test. The message counts from 1: a
        // bad values[0] is reported as value 1.
        if (!std::isfinite(value) || value < 0.0f || value > 1.0f) {
            error = path + ": value " + std::to_string(i + 1) + " is outside 0..1";
            return KeptSoundRead::Ignored;
        }
    }
    std::copy(program.values.begin(), program.values.end(), sound.values.begin());
    sound.presetName = program.name;
    return KeptSoundRead::Loaded;
}

}  // namespace orvanta
