// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tools/validate/entry_point_loader.h"

namespace orvanta::validate {
namespace {

// Index 0 is the file itself and 1 its copy. Both stay null until loadBehindACopy has loaded the
// two, and fileHolding answers -1 until then.
void* fileBase[2] = {nullptr, nullptr};

void* baseOf(const void* address) {
    Dl_info info{};
    return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

// A symbol the library itself defines, not one of its dependencies.
void* ownSymbol(void* handle, const char* name, int which) {
    void* symbol = dlsym(handle, name);
    return symbol != nullptr && baseOf(symbol) == fileBase[which] ? symbol : nullptr;
}

}  // namespace

LoadedEntries loadBehindACopy(const std::string& path) {
    LoadedEntries entries;
    // This must be a writable array, since mkdtemp puts the folder's real name over the X
    // characters.
    char folder[] = "/tmp/orvanta-validate-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        entries.error = "cannot make a folder for the copy";
        return entries;
    }
    const std::filesystem::path copy =
        std::filesystem::path(folder) / ("copy-" + std::filesystem::path(path).filename().string());
    std::error_code failure;
    std::filesystem::copy_file(path, copy, failure);
    void* first = failure ? nullptr : dlopen(copy.c_str(), RTLD_NOW | RTLD_GLOBAL);
    // The loaded copy stays mapped after its file is deleted. This call overwrites failure, so it
    // must follow the line above, which reads the result of the copying.
    std::filesystem::remove_all(folder, failure);
    if (first == nullptr) {
        entries.error = "cannot load a copy of the file";
        return entries;
    }
    // dlopen searches the library path for a name without a slash, so synth.so becomes ./synth.so
    // to mean the current folder.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    void* second = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (second == nullptr) {
        entries.error = "cannot load the file behind its copy";
        return entries;
    }
    void* any = dlsym(second, "VSTPluginMain");
    any = any != nullptr ? any : dlsym(second, "main");
    void* anyOfCopy = dlsym(first, "VSTPluginMain");
    anyOfCopy = anyOfCopy != nullptr ? anyOfCopy : dlsym(first, "main");
    // The bases must be set before ownSymbol runs below, as it compares each symbol's base with
    // them.
    fileBase[0] = any != nullptr ? baseOf(any) : nullptr;
    fileBase[1] = anyOfCopy != nullptr ? baseOf(anyOfCopy) : nullptr;
    using Entry = AEffect* (*)(audioMasterCallback);
    entries.vstPluginMain = reinterpret_cast<Entry>(ownSymbol(second, "VSTPluginMain", 0));
    entries.main = reinterpret_cast<Entry>(ownSymbol(second, "main", 0));
    return entries;
}

int fileHolding(const void* address) {
    void* base = baseOf(address);
    // Without the null test, an address in no loaded file would match an entry that is still null.
    if (base != nullptr && base == fileBase[0]) {
        return 0;
    }
    if (base != nullptr && base == fileBase[1]) {
        return 1;
    }
    return -1;
}

}  // namespace orvanta::validate
