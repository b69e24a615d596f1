// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A text buffer pre-filled with a marker, so tests see what a call wrote and what it left alone.
#pragma once

#include <array>
#include <cstring>
#include <string>

namespace orvanta::test {

struct TextBuffer {
    static constexpr char kMarker = '#';
    std::array<char, 40> bytes;

    TextBuffer() { bytes.fill(kMarker); }

    char* data() { return bytes.data(); }
    // The text up to its terminator, or up to the end of the buffer when there is none.
    std::string text() const {
        return std::string(bytes.data(), strnlen(bytes.data(), bytes.size()));
    }
    bool untouched() const {
        for (char c : bytes) {
            if (c != kMarker) {
                return false;
            }
        }
        return true;
    }
    // The bounded copy rule: the text, zeros after it through position n, the marker beyond.
    bool isBoundedCopy(int n) const {
        const auto length = static_cast<int>(text().size());
        if (length > n) {
            return false;
        }
        for (int i = length; i <= n; ++i) {
            if (bytes[i] != '\0') {
                return false;
            }
        }
        for (auto i = static_cast<std::size_t>(n) + 1; i < bytes.size(); ++i) {
            if (bytes[i] != kMarker) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace orvanta::test
