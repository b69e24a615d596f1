// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// PE: the DOS header points at the NT headers, which give the section table; the loader maps
// every section's raw data from the file, so each must lie within it.
#include <windows.h>

#include <fstream>
#include <vector>

#include "host/plugin_file_check.h"

namespace orvanta::host {
namespace {

// Reads one fixed-size structure at a file offset; false means it does not lie wholly within
// fileSize or the read failed.
template <class Header>
bool readAt(std::ifstream& file, std::uint64_t offset, std::uint64_t fileSize, Header& header) {
    // The offset is tested first, because fileSize - offset would wrap below zero. Subtracting
    // also avoids a sum that overflows: in a 100-byte file, a 20-byte header at 90 fails, as 20 >
    // 10.
    if (offset > fileSize || sizeof(Header) > fileSize - offset) {
        return false;
    }
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(file.read(reinterpret_cast<char*>(&header), sizeof(Header)));
}

}  // namespace

std::string damagedLibraryReason(const std::string& path, std::uint64_t fileSize) {
    std::ifstream file(path, std::ios::binary);
    IMAGE_DOS_HEADER dos{};
    if (!readAt(file, 0, fileSize, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) {
        return "no complete DOS header";
    }
    // e_lfanew is signed. Going through 32 unsigned bits turns -1 into 4294967295, an offset that
    // readAt can refuse by the file size.
    const auto ntOffset = static_cast<std::uint64_t>(static_cast<std::uint32_t>(dos.e_lfanew));
    DWORD signature = 0;
    IMAGE_FILE_HEADER header{};
    if (!readAt(file, ntOffset, fileSize, signature) || signature != IMAGE_NT_SIGNATURE ||
        !readAt(file, ntOffset + sizeof signature, fileSize, header)) {
        return "the PE headers lie beyond the end of the file";
    }
    // The optional header differs in length between 32-bit and 64-bit images, so its size comes
    // from the file header.
    const std::uint64_t sectionTable =
        ntOffset + sizeof signature + sizeof header + header.SizeOfOptionalHeader;
    for (WORD i = 0; i < header.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section{};
        if (!readAt(file, sectionTable + std::uint64_t{i} * sizeof section, fileSize, section)) {
            return "the section table lies beyond the end of the file";
        }
        // Added in 64 bits: 0xFFFFFE00 + 0x400 would wrap to 0x200 in 32.
        const std::uint64_t end = std::uint64_t{section.PointerToRawData} + section.SizeOfRawData;
        // A section without raw data takes nothing from the file, so its pointer is not judged.
        // One that ends exactly at fileSize passes.
        if (section.SizeOfRawData > 0 && end > fileSize) {
            return "section " + std::to_string(i) + " reaches byte " + std::to_string(end) +
                   " of a file of " + std::to_string(fileSize) + " bytes";
        }
    }
    return {};
}

}  // namespace orvanta::host
