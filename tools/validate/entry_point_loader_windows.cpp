// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <windows.h>

#include <filesystem>
#include <system_error>

#include "tools/validate/entry_point_loader.h"

namespace orvanta::validate {
namespace {

// Slot 0 holds the file itself and slot 1 its copy, and fileHolding answers with the same numbers.
// loadBehindACopy fills both, so it has to run first.
HMODULE modules[2] = {nullptr, nullptr};

}  // namespace

LoadedEntries loadBehindACopy(const std::string& path) {
    LoadedEntries entries;
    std::error_code failure;
    // The process id in the folder name keeps validators running at the same time from overwriting
    // each other's copies.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(failure) /
        ("orvanta-validate-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder, failure);
    const std::filesystem::path copy =
        folder / ("copy-" + std::filesystem::path(path).filename().string());
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing,
                               failure);
    // The copy's different path makes Windows map it as a second module with its own code and
    // data. A failure to make the folder shows here too, as copy_file then fails.
    modules[1] = failure ? nullptr : LoadLibraryA(copy.string().c_str());
    if (modules[1] == nullptr) {
        entries.error = "cannot load a copy of the file";
        return entries;
    }
    modules[0] = LoadLibraryA(path.c_str());
    if (modules[0] == nullptr) {
        entries.error = "cannot load the file behind its copy";
        return entries;
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    // GetProcAddress gives null for a name the file does not export, so either entry may be null
    // even when error is empty.
    entries.vstPluginMain = reinterpret_cast<Entry>(
        reinterpret_cast<void*>(GetProcAddress(modules[0], "VSTPluginMain")));
    entries.main =
        reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(modules[0], "main")));
    return entries;
}

int fileHolding(const void* address) {
    HMODULE module = nullptr;
    // Any address inside a module finds it, and with the reference count unchanged there is no
    // handle to free.
    if (!GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCSTR>(address), &module)) {
        return -1;
    }
    return module == modules[0] ? 0 : module == modules[1] ? 1 : -1;
}

}  // namespace orvanta::validate
