// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "host/lv2/lv2_path.h"

#include <filesystem>

namespace orvanta::host {

// Walks the colon-separated list once and rebuilds it, putting a colon only between kept entries.
// With folder "/home/u", the list "a::../b:/c" gives "/home/u/a:/home/b:/c".
std::string absoluteLv2Path(const std::string& list, const std::string& folder) {
    std::string result;
    std::size_t start = 0;
    // When no colon is left, end is list.size() and start moves one past it, which ends the loop.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) {
            continue;
        }
        if (!result.empty()) {
            result += ':';
        }
        if (entry[0] == '/' || entry[0] == '~' || entry[0] == '$') {
            result += entry;
        } else {
            result += (std::filesystem::path(folder) / entry).lexically_normal().string();
        }
    }
    return result;
}

}  // namespace orvanta::host
