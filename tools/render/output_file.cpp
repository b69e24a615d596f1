// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace orvanta {
namespace {

// Opens, completes or abandons the destination of a render. create() opens a pipe, a device or
// standard output directly; otherwise it resolves symbolic links and makes a hidden temporary file
// in the target's folder. commit() flushes, closes and renames that file, while discard() closes
// and deletes it. The temporary path is also kept in pendingSlots, a process-wide table that
// removePendingFilesNow() can walk from a signal handler. create() has to succeed before commit()
// can.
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
    std::atomic<bool> used{false};
    char path[4096];
};
// A fixed static table, because a signal handler may neither allocate nor take locks.
PendingSlot pendingSlots[8];

void registerPending(const std::string& path) {
    // The terminating zero must fit too, so 4095 characters is the longest path held. A longer
    // one, or a ninth file at once, is not registered and is then removed only by discard().
    if (path.size() >= sizeof pendingSlots[0].path) {
        return;
    }
    for (PendingSlot& slot : pendingSlots) {
        if (!slot.used.load()) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            // Set after the copy, so that a handler that sees the flag also finds a complete path.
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

// Gives a new file the permissions an ordinary open would, since mkostemp creates it readable by
// its owner alone. The mask can be read only by setting it, hence the two calls. A mask of 022
// gives 0644.
mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The folder of a path that cannot be written in, with the reason.
std::string folderFailure(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return "cannot write to folder " + folder + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return "cannot write to folder " + folder + ": " + std::strerror(ENOTDIR);
    }
    // Empty means that the folder exists; whether it can be written in shows only when the
    // temporary file is made.
    return {};
}

// What is wrong with `path`, whose lookup failed with `failure`.
std::string lookupFailure(const std::string& path, int failure) {
    // These three errors can come from the folder as well as from the last name, so the folder is
    // tested first and blamed if it is at fault.
    if (failure == ENOENT || failure == ENOTDIR || failure == EACCES) {
        const std::string folder = folderFailure(folderOf(path));
        if (!folder.empty()) {
            return folder;
        }
        if (failure == EACCES) {
            return "cannot write to folder " + folderOf(path) + ": " + std::strerror(failure);
        }
    }
    return path + ": " + std::strerror(failure);
}

// The file a path names after its symbolic links, which may not exist yet. Only the last part
// matters: a rename replaces the last part, through any links in the folders above it.
bool followLinks(const std::string& path, std::string& target, std::string& error) {
    constexpr int kMostLinks = 40;  // as the kernel allows
    target = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) {
            if (errno == ENOENT && folderFailure(folderOf(target)).empty()) {
                return true;  // a new name
            }
            error = lookupFailure(target, errno);
            return false;
        }
        if (!S_ISLNK(info.st_mode)) {
            return true;
        }
        // Forty links are followed; a forty-first ends the walk, which also stops links that form
        // a loop.
        if (links == kMostLinks) {
            error = path + ": " + std::strerror(ELOOP);
            return false;
        }
        // The size reported for a link can be 0, as under /proc, so the buffer has a minimum.
        // readlink adds no terminating zero; its return value sets the length.
        std::vector<char> contents(static_cast<std::size_t>(std::max<off_t>(info.st_size, 255)) +
                                   2);
        const ssize_t length = ::readlink(target.c_str(), contents.data(), contents.size() - 1);
        if (length <= 0) {
            error = target + ": " + std::strerror(length < 0 ? errno : ENOENT);
            return false;
        }
        const std::string link(contents.data(), static_cast<std::size_t>(length));
        // A relative link starts from the folder that holds it: /a/b pointing to c/d becomes
        // /a/c/d.
        target = link.front() == '/' ? link : folderOf(target) + "/" + link;
    }
}

}  // namespace

bool OutputFile::create(const std::string& path, std::string& error) {
    discard();
    shownName_ = path;
    if (path == "-") {
        shownName_ = "standard output";
        if (::isatty(STDOUT_FILENO) == 1) {
            error = "standard output is a terminal: send it to a file or a program";
            return false;
        }
        // A duplicate numbered 3 or higher, so that closing it in commit() or discard() leaves the
        // process's own standard output open.
        fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (fd_ < 0) {
            error = "cannot write to standard output: " + std::string(std::strerror(errno));
            return false;
        }
        direct_ = true;
        standardOutput_ = true;
        return true;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = path + ": is a folder";
        return false;
    }
    // Opened through its links, which may be of /proc's kind that name no path (/dev/stdout).
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return openDirect(path, error);
    }
    std::string target;
    if (!followLinks(path, target, error)) {
        return false;
    }
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        error = target + ": not a regular file";
        return false;
    }
    const std::string base = baseNameOf(target);
    // An empty path gets this far, because its folder is taken to be the current one.
    if (base.empty() || base == "." || base == "..") {
        error = path + ": not a file name";
        return false;
    }
    // Hidden, beside the destination; its name within the folder's limit for names however
    // long the destination's is.
    constexpr std::size_t kLongestBase = 240;
    const std::string folder = folderOf(target);
    // The same folder means the same file system, which rename needs. /tmp/out.wav gives
    // /tmp/.out.wav.XXXXXX, and the name takes at most 1 + 240 + 7 = 248 bytes.
    std::string pattern = (folder == "/" ? "" : folder) + "/." +
                          base.substr(0, std::min(base.size(), kLongestBase)) + ".XXXXXX";
    // mkostemp writes the chosen letters over the X's, so it needs a writable, zero-terminated
    // copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENAMETOOLONG
                    ? path + ": " + std::strerror(errno)
                    : "cannot write to folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    // A file that is replaced keeps its permissions.
    ::fchmod(fd, exists ? (info.st_mode & 07777) : creationMode());
    // The members are set only after the file exists, so a failed create() leaves nothing for
    // commit() or discard() to act on.
    finalPath_ = target;
    tempPath_ = name.data();
    fd_ = fd;
    registerPending(tempPath_);
    return true;
}

bool OutputFile::openDirect(const std::string& target, std::string& error) {
    int fd = -1;
    // Opening a FIFO waits for a reader, and a signal can interrupt that wait. Without O_CREAT, a
    // name that has vanished is an error, not a new file.
    do {
        fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = "cannot write " + target + ": " + std::strerror(errno);
        return false;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && (S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode))) {
        // Replaced by a file between the look and the opening: never write into it unasked.
        ::close(fd);
        error = "cannot write " + target + ": it changed while it was opened";
        return false;
    }
    struct stat mine {
    }, standard{};
    // Equal device and inode numbers mean the same file, whatever path led to it, such as
    // /dev/stdout.
    standardOutput_ = ::fstat(fd, &mine) == 0 && ::fstat(STDOUT_FILENO, &standard) == 0 &&
                      mine.st_dev == standard.st_dev && mine.st_ino == standard.st_ino;
    finalPath_ = target;
    fd_ = fd;
    direct_ = true;
    return true;
}

bool OutputFile::commit(std::string& error) {
    if (fd_ < 0) {
        error = shownName_ + ": nothing to save";
        return false;
    }
    // No fsync here: pipes and many devices refuse it.
    if (direct_) {
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0 && errno != EINTR) {
            error = "cannot write " + shownName_ + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    int failure = ::fsync(fd_) == 0 ? 0 : errno;
    // The descriptor is closed even after a failed flush, and the first error is the one reported.
    if (::close(fd_) != 0 && failure == 0) {
        failure = errno;
    }
    // Cleared before discard() can run, so the descriptor is not closed twice.
    fd_ = -1;
    if (failure != 0) {
        error = "cannot write " + shownName_ + ": " + std::strerror(failure);
        discard();
        return false;
    }
    if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        error = "cannot save " + shownName_ + ": " + std::strerror(errno);
        discard();
        return false;
    }
    // A signal before this point finds the temporary name already gone, so the finished file is
    // not touched. Clearing tempPath_ then keeps the destructor from unlinking it.
    unregisterPending(tempPath_);
    tempPath_.clear();
    return true;
}

void OutputFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        unregisterPending(tempPath_);
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    direct_ = false;
    standardOutput_ = false;
}

// Slots stay marked; a later discard() merely fails to find the file.
void removePendingFilesNow() {
    for (PendingSlot& slot : pendingSlots) {
        if (slot.used.load()) {
            ::unlink(slot.path);
        }
    }
}

}  // namespace orvanta
