// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "presets/fxp_file.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace orvanta {
namespace {

// Converts between a parameter program in memory and the bytes of a .fxp file. encodeFxp and
// decodeFxp work on byte vectors only and share one fixed layout: a 56-byte header whose last 28
// bytes hold the name, then four bytes per value. writeFxpFile and readFxpFile wrap them with file
// access and put the path into the error text. Both directions must change together, since
// decodeFxp accepts only sizes that match the layout exactly.
constexpr std::size_t kHeaderSize = 56;
constexpr std::size_t kNameField = 28;
constexpr std::uint32_t kMaxParams = 1u << 16;

void putWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(word >> shift));
    }
}

void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

// Does no bounds check: decodeFxp calls it only after making sure that the whole header, and later
// every value, is present.
std::uint32_t wordAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
           (std::uint32_t{bytes[offset + 2]} << 8) | bytes[offset + 3];
}

bool tagAt(std::span<const std::uint8_t> bytes, std::size_t offset, const char (&tag)[5]) {
    return std::memcmp(bytes.data() + offset, tag, 4) == 0;
}

}  // namespace

std::vector<std::uint8_t> encodeFxp(const FxpProgram& program) {
    const auto count = static_cast<std::uint32_t>(program.values.size());
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + std::size_t{4} * count);
    putTag(out, "CcnK");
    // The size field leaves out the tag and the size word itself, hence 56 - 8 = 48. Fifteen
    // values give 108 in a file of 116 bytes.
    putWord(out, 48 + 4 * count);
    putTag(out, "FxCk");
    putWord(out, 1);
    putWord(out, static_cast<std::uint32_t>(program.uniqueId));
    putWord(out, static_cast<std::uint32_t>(program.version));
    putWord(out, count);
    char name[kNameField] = {};
    // Copies at most 27 bytes into the zeroed field, so the last byte stays zero and a short name
    // is padded.
    std::memcpy(name, program.name.data(), std::min(program.name.size(), kNameField - 1));
    for (char c : name) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    for (float value : program.values) {
        putWord(out, std::bit_cast<std::uint32_t>(value));
    }
    return out;
}

bool decodeFxp(std::span<const std::uint8_t> bytes, FxpProgram& program, std::string& error) {
    if (bytes.size() < kHeaderSize || !tagAt(bytes, 0, "CcnK")) {
        error = "not a VST program file (no 'CcnK' header)";
        return false;
    }
    if (!tagAt(bytes, 8, "FxCk")) {
        error = "not a program of parameter values (kind is not 'FxCk')";
        return false;
    }
    const std::uint32_t count = wordAt(bytes, 24);
    // The limit is tested first so that 4 * count cannot wrap around in 32 bits.
    if (count > kMaxParams || wordAt(bytes, 4) != 48 + 4 * count ||
        bytes.size() != kHeaderSize + std::size_t{4} * count) {
        error = "the file's sizes do not agree with its parameter count";
        return false;
    }
    // `program` is written only from here on, so a refused file leaves it as it was.
    program.uniqueId = static_cast<std::int32_t>(wordAt(bytes, 16));
    program.version = static_cast<std::int32_t>(wordAt(bytes, 20));
    const char* name = reinterpret_cast<const char*>(bytes.data() + 28);
    program.name.assign(name, strnlen(name, kNameField - 1));
    program.values.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        program.values.push_back(std::bit_cast<float>(wordAt(bytes, kHeaderSize + 4 * i)));
    }
    return true;
}

bool writeFxpFile(const std::string& path, const FxpProgram& program, std::string& error) {
    const std::vector<std::uint8_t> bytes = encodeFxp(program);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    // Tested after close() because buffered bytes may fail to reach the disk only then; a failed
    // open shows up here too.
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool readFxpFile(const std::string& path, FxpProgram& program, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // A program file is small; anything much larger is not one.
    std::vector<std::uint8_t> bytes;
    char buffer[4096];
    // The last read usually comes up short and fails, yet its bytes count: 5000 bytes arrive as
    // 4096, then 904, then none.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > kHeaderSize + 4 * std::size_t{kMaxParams}) {
            error = path + ": too large for a program file";
            return false;
        }
    }
    if (!decodeFxp(bytes, program, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace orvanta
