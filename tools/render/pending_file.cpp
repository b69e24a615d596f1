// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace orvanta {
namespace {

// Writes an output under a hidden temporary name in the destination folder and renames it over the
// final path once the data is flushed. create() opens the temporary file, the caller writes
// through fd(), and commit() or discard() ends it; the destructor discards whatever was not
// committed. A fixed table of slots, shared by the process, mirrors the open temporary paths so
// that a signal handler can unlink them without allocating or touching a PendingFile.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary files open right now, for removal from a signal handler.
struct PendingSlot {
    // Set only after the path is fully copied, so a handler that sees it true reads a complete,
    // terminated string.
    std::atomic<bool> used{false};
    char path[4096];
};
PendingSlot pendingSlots[8];

void registerPending(const std::string& path) {
    if (path.size() >= sizeof pendingSlots[0].path) {
        return;
    }
    for (PendingSlot& slot : pendingSlots) {
        if (!slot.used.load()) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.used.store(true);
            return;
        }
    }
}

void unregisterPending(const std::string& path) {
    for (PendingSlot& slot : pendingSlots) {
        if (slot.used.load() && path == slot.path) {
            slot.used.store(false);
            return;
        }
    }
}

// umask can only be read by setting it, so it is set to zero and put back at once. mkstemp creates
// files as 0600; this gives the usual mode instead, such as 0644 under a mask of 022.
mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool PendingFile::create(const std::string& finalPath, std::string& error) {
    discard();
    struct stat info {};
    if (::stat(finalPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = finalPath + ": is a folder";
        return false;
    }
    const std::string base = baseNameOf(finalPath);
    if (base.empty() || base == "." || base == "..") {
        error = finalPath + ": not a file name";
        return false;
    }
    const std::string folder = folderOf(finalPath);
    // Staying in the same folder lets rename replace the target in one step. "out/mix.wav" becomes
    // "out/.mix.wav.XXXXXX", and mkstemp fills in the X's in place, hence the writable copy below.
    std::string pattern = (folder == "/" ? "" : folder) + "/." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = "cannot write to folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, creationMode());
    finalPath_ = finalPath;
    tempPath_ = name.data();
    fd_ = fd;
    registerPending(tempPath_);
    return true;
}

bool PendingFile::commit(std::string& error) {
    if (fd_ < 0) {
        error = finalPath_ + ": nothing to save";
        return false;
    }
    int failure = ::fsync(fd_) == 0 ? 0 : errno;
    if (::close(fd_) != 0 && failure == 0) {
        failure = errno;
    }
    // Cleared before discard() can run, which would otherwise close the descriptor a second time.
    fd_ = -1;
    if (failure != 0) {
        error = "cannot write " + finalPath_ + ": " + std::strerror(failure);
        discard();
        return false;
    }
    if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        error = "cannot save " + finalPath_ + ": " + std::strerror(errno);
        discard();
        return false;
    }
    unregisterPending(tempPath_);
    tempPath_.clear();
    return true;
}

void PendingFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        unregisterPending(tempPath_);
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

void removePendingFilesNow() {
    for (PendingSlot& slot : pendingSlots) {
        if (slot.used.load()) {
            ::unlink(slot.path);
        }
    }
}

}  // namespace orvanta
