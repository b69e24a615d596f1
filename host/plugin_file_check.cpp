// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "host/plugin_file_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace orvanta::host {
namespace {

#ifdef _WIN32
// Turns a path away before the system loader sees it, with the cheap tests first: stat, file type,
// leading bytes, and then the headers against the size that stat gave. The first failure sets
// error and ends the check.
constexpr char kMagic[] = {'M', 'Z'};
#else
constexpr char kMagic[] = {0x7f, 'E', 'L', 'F'};
#endif

}  // namespace

bool checkPluginFile(const std::string& path, std::string& error) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        error = "cannot load '" + path + "': " + std::strerror(errno);
        return false;
    }
    // stat follows symbolic links, so a link to a regular file passes. A FIFO is refused before
    // the open below, which could block on it.
    if (!S_ISREG(status.st_mode)) {
        error = "cannot load '" + path + "': not a regular file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<char> start(sizeof kMagic);
    // A file shorter than the magic fails the read and gets the same message as wrong bytes.
    if (!file.read(start.data(), static_cast<std::streamsize>(sizeof kMagic)) ||
        std::memcmp(start.data(), kMagic, sizeof kMagic) != 0) {
        error = "cannot load '" + path + "': not a shared library";
        return false;
    }
    file.close();
    if (std::string reason = damagedLibraryReason(path, static_cast<std::uint64_t>(status.st_size));
        !reason.empty()) {
        error = "cannot load '" + path + "': the file is damaged or cut short (" + reason + ")";
        return false;
    }
    return true;
}

}  // namespace orvanta::host
