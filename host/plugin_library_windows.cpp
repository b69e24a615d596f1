// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows loader: LoadLibrary and GetProcAddress, which looks only at the DLL's own exports.
#include <windows.h>

#include <cstring>
#include <vector>

#include "host/plugin_file_check.h"
#include "host/vst_host.h"

namespace orvanta::host {
namespace {

// Loads a plug-in DLL and finds its entry point. load() has the file checked first, turns the
// UTF-8 path into a full wide path, loads the module and tries the entry names in order. The
// resulting PluginLibrary then owns the module, and its destructor frees it. When the load fails,
// the system's message for the error code goes into the text the caller gets.
std::wstring widen(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    // The count includes the terminating null because the input length is given as -1: "a.dll"
    // gives 6, and the resize below brings it to 5.
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

std::string systemMessage(DWORD code) {
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length > 0 && buffer != nullptr ? std::string(buffer, length)
                                                       : "error " + std::to_string(code);
    // The system allocated this buffer, so it goes back through LocalFree once copied; after a
    // failed lookup it is still null, which LocalFree accepts.
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

std::shared_ptr<PluginLibrary> PluginLibrary::load(const std::string& path, std::string& error) {
    if (!checkPluginFile(path, error)) {
        return nullptr;
    }
    // A full path lets the loader find the plug-in's own dependencies beside it, as hosts do.
    const std::wstring wide = widen(path);
    std::vector<wchar_t> full(MAX_PATH * 4);
    const DWORD fullLength =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (fullLength == 0 || fullLength >= full.size()) {
        error = "cannot load '" + path + "': " + systemMessage(GetLastError());
        return nullptr;
    }
    // No message box from the system when the file cannot be loaded: the caller gets the error.
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE module = LoadLibraryExW(full.data(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // Read before the error mode is restored, since a later system call may replace the thread's
    // last error.
    const DWORD loadError = GetLastError();
    SetThreadErrorMode(oldMode, nullptr);
    if (module == nullptr) {
        error = "cannot load '" + path + "': " + systemMessage(loadError);
        return nullptr;
    }
    // VSTPluginMain wins when a DLL exports both names.
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (FARPROC symbol = GetProcAddress(module, name)) {
            return std::shared_ptr<PluginLibrary>(new PluginLibrary(
                path, module, reinterpret_cast<EntryPoint>(reinterpret_cast<void (*)()>(symbol)),
                name));
        }
    }
    // No PluginLibrary took over the module, so it is released here.
    FreeLibrary(module);
    error = "cannot load '" + path + "': no VSTPluginMain or main entry point";
    return nullptr;
}

PluginLibrary::~PluginLibrary() {
    FreeLibrary(static_cast<HMODULE>(handle_));
}

}  // namespace orvanta::host
