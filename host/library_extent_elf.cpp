// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// ELF: the program headers tell the loader which parts of the file to map; each must lie within
// the file, or touching the mapping past the file's end raises SIGBUS inside dlopen.
#include <fcntl.h>
#include <gelf.h>
#include <unistd.h>

#include "host/plugin_file_check.h"

namespace orvanta::host {
namespace {

class ElfFile {
  public:
    explicit ElfFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ >= 0 && elf_version(EV_CURRENT) != EV_NONE) {
            // Read, not mapped: a file cut short must not fault here either.
            elf_ = elf_begin(fd_, ELF_C_READ, nullptr);
        }
    }
    ~ElfFile() {
        if (elf_ != nullptr) {
            elf_end(elf_);
        }
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    Elf* get() const { return elf_; }
    bool opened() const { return fd_ >= 0; }

  private:
    int fd_;
    Elf* elf_ = nullptr;
};

}  // namespace

std::string damagedLibraryReason(const std::string& path, std::uint64_t fileSize) {
    ElfFile file(path);
    if (!file.opened()) {
        return "it cannot be opened";
    }
    if (file.get() == nullptr || elf_kind(file.get()) != ELF_K_ELF) {
        return "no readable ELF header";
    }
    GElf_Ehdr header;
    if (gelf_getehdr(file.get(), &header) == nullptr) {
        return "no readable ELF header";
    }
    std::size_t count = 0;
    if (elf_getphdrnum(file.get(), &count) != 0) {
        return "the program header table lies beyond the end of the file";
    }
    if (count == 0) {
        return "no program headers";
    }
    for (std::size_t i = 0; i < count; ++i) {
        GElf_Phdr segment;
        if (gelf_getphdr(file.get(), static_cast<int>(i), &segment) == nullptr) {
            return "the program header table lies beyond the end of the file";
        }
        if (segment.p_offset > fileSize || segment.p_filesz > fileSize - segment.p_offset) {
            return "program header " + std::to_string(i) + " reaches byte " +
                   std::to_string(segment.p_offset + segment.p_filesz) + " of a file of " +
                   std::to_string(fileSize) + " bytes";
        }
    }
    return {};
}

}  // namespace orvanta::host
