// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "host/plugin_file_check.h"
#include "host/vst_host.h"

namespace orvanta::host {
namespace {

// dlsym on a handle also searches the library's dependencies; only a symbol defined by the
// library itself counts as its entry point.
void* ownSymbol(void* handle, const char* name) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        return nullptr;
    }
    link_map* map = nullptr;
    Dl_info info{};
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        dladdr(symbol, &info) == 0 || info.dli_fname == nullptr || map->l_name == nullptr ||
        std::strcmp(info.dli_fname, map->l_name) != 0) {
        return nullptr;
    }
    return symbol;
}

}  // namespace

std::shared_ptr<PluginLibrary> PluginLibrary::load(const std::string& path, std::string& error) {
    if (!checkPluginFile(path, error)) {
        return nullptr;
    }
    // dlopen resolves a name without a slash through the library search path, not the folder.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    dlerror();
    void* handle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = "cannot load '" + path + "': " + (reason != nullptr ? reason : "dlopen failed");
        return nullptr;
    }
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* symbol = ownSymbol(handle, name)) {
            return std::shared_ptr<PluginLibrary>(
                new PluginLibrary(path, handle, reinterpret_cast<EntryPoint>(symbol), name));
        }
    }
    dlclose(handle);
    error = "cannot load '" + path + "': no VSTPluginMain or main entry point";
    return nullptr;
}

PluginLibrary::~PluginLibrary() {
    dlclose(handle_);
}

}  // namespace orvanta::host
