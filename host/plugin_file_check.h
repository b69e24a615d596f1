// The checks both loaders make before handing a file to the system's loader, so that a file
// that cannot be a plug-in gets a clear error rather than whatever the loader makes of it.
#pragma once

#include <cstddef>
#include <string>

namespace orvanta::host {

// True when path names a regular file that starts with the platform's library magic; otherwise
// sets error to "cannot load 'PATH': REASON".
bool checkPluginFile(const std::string& path, const char* magic, std::size_t magicSize,
                     std::string& error);

}  // namespace orvanta::host
