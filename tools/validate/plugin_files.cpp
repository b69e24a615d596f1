// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/plugin_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace orvanta::validate {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Turns one input path into entries of a growing list of plug-in files. collectPluginFiles adds a
// plain file directly; a folder is first walked into a separate list, which is sorted and then
// merged through addOnce, so a failed walk leaves the caller's list as it was.
constexpr const char* kSuffix = ".dll";
#else
constexpr const char* kSuffix = ".so";
#endif

bool hasLibrarySuffix(const fs::path& path) {
    // Takes the last extension only and ignores its case: "a.SO" matches ".so", "a.so.1" does not.
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == kSuffix;
}

// The same file reached by two names counts once.
void addOnce(const std::string& path, std::vector<std::string>& files) {
    std::error_code error;
    // Resolves links and also accepts a path that does not exist. If either side cannot be
    // resolved, only identical spelling counts as the same file.
    const fs::path canonical = fs::weakly_canonical(path, error);
    for (const std::string& known : files) {
        std::error_code knownError;
        if (known == path ||
            (!error && fs::weakly_canonical(known, knownError) == canonical && !knownError)) {
            return;
        }
    }
    files.push_back(path);
}

}  // namespace

bool collectPluginFiles(const std::string& input, std::vector<std::string>& files,
                        std::string& error) {
    std::error_code status;
    // A missing path is no directory either, so it is listed like a file and not reported here.
    if (!fs::is_directory(input, status)) {
        addOnce(input, files);
        return true;
    }
    std::vector<std::string> found;
    fs::recursive_directory_iterator entries(input, fs::directory_options::skip_permission_denied,
                                             status);
    for (const fs::recursive_directory_iterator end; !status && entries != end;
         entries.increment(status)) {
        // A separate error code: an entry whose type cannot be read is passed over, while an error
        // in status ends the walk.
        std::error_code typeError;
        if (entries->is_regular_file(typeError) && hasLibrarySuffix(entries->path())) {
            found.push_back(entries->path().string());
        }
    }
    if (status) {
        error = "cannot read folder '" + input + "': " + status.message();
        return false;
    }
    if (found.empty()) {
        error = "no plug-in files (*" + std::string(kSuffix) + ") in folder '" + input + "'";
        return false;
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    for (const std::string& path : found) {
        addOnce(path, files);
    }
    return true;
}

}  // namespace orvanta::validate
