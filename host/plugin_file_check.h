// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The checks both loaders make before handing a file to the system's loader, so that a file
// that cannot be a plug-in gets a clear error rather than whatever the loader makes of it. A
// damaged library (cut short, or with headers pointing past its end) would otherwise be mapped
// by the loader and crash the host with SIGBUS when the missing pages are touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvanta::host {

// True when path names a regular file that starts with the platform's library magic and whose
// headers lie within the file; otherwise sets error to "cannot load 'PATH': REASON".
bool checkPluginFile(const std::string& path, std::string& error);

// Empty when the file's contents are a complete library of this platform: an ELF file whose
// every program header's extent lies within the file, or a PE file whose headers and sections
// do. Otherwise the reason.
std::string damagedLibraryReason(const std::string& path, std::uint64_t fileSize);

}  // namespace orvanta::host
