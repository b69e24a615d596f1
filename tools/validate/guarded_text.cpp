// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/guarded_text.h"

#include <vector>

namespace orvanta::validate {
namespace {

// Room for any answer a careless plug-in gives; one that writes further than this overwrites
// other memory of the check's own process, and the check fails as a crash.
constexpr std::size_t kGuardedBytes = 65536;
// The longest piece of an answer quoted in a message; longer text is cut and ends in dots.
constexpr std::size_t kShownCharacters = 40;
// Each pattern is the other's bitwise complement, so no byte value can hide from both rounds.
constexpr unsigned char kPatterns[] = {0xA5, 0x5A};

}  // namespace

GuardedText askText(host::PluginInstance& instance, const TextCall& call, VstInt32 index,
                    VstIntPtr value) {
    GuardedText answer;
    std::vector<unsigned char> buffer(kGuardedBytes);
    for (unsigned char pattern : kPatterns) {
        // Refilling wipes the previous round's answer, so the scan below sees only what this call
        // wrote.
        buffer.assign(kGuardedBytes, pattern);
        instance.dispatch(call.opcode, index, value, buffer.data());
        std::size_t written = kGuardedBytes;
        // Scanning back from the end finds the last changed byte, and untouched gaps before it
        // count as written. "Gain" with its NUL gives 5.
        while (written > 0 && buffer[written - 1] == pattern) {
            --written;
        }
        // The round that shows more bytes wins, and the second one on a tie.
        if (written >= answer.bytes) {
            answer.bytes = written;
            std::size_t end = 0;
            while (end < written && buffer[end] != 0) {
                ++end;
            }
            // The search for the NUL ended at written, so unterminated text takes in no pattern
            // bytes.
            answer.text.assign(reinterpret_cast<const char*>(buffer.data()), end);
        }
    }
    return answer;
}

std::string overrunOf(const GuardedText& answer, const TextCall& call, const std::string& what) {
    // One more byte for the NUL: a limit of 8 allows 9 bytes.
    const std::size_t size = static_cast<std::size_t>(call.limit) + 1;
    if (answer.bytes <= size) {
        return {};
    }
    std::string shown = answer.text.substr(0, kShownCharacters);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            c = '?';
        }
    }
    return std::string(call.name) + (what.empty() ? "" : " for " + what) + " wrote " +
           std::to_string(answer.bytes) + " bytes into a buffer of " + std::to_string(size) +
           " ('" + shown + (answer.text.size() > kShownCharacters ? "...'" : "'") + ", " +
           std::to_string(answer.text.size()) + " characters; the limit is " +
           std::to_string(call.limit) +
           (answer.text.size() <= static_cast<std::size_t>(call.limit)
                ? "; the text fits, the bytes written after it do not)"
                : ")");
}

}  // namespace orvanta::validate
