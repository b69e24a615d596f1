#include "host/plugin_file_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace orvanta::host {

bool checkPluginFile(const std::string& path, const char* magic, std::size_t magicSize,
                     std::string& error) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        error = "cannot load '" + path + "': " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "cannot load '" + path + "': not a regular file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<char> start(magicSize);
    if (!file.read(start.data(), static_cast<std::streamsize>(magicSize)) ||
        std::memcmp(start.data(), magic, magicSize) != 0) {
        error = "cannot load '" + path + "': not a shared library";
        return false;
    }
    return true;
}

}  // namespace orvanta::host
