// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The plug-in files named on the command line: files as given, folders searched for the
// platform's library files.
#pragma once

#include <string>
#include <vector>

namespace orvanta::validate {

// Appends the file, or every library file (.so; .dll on Windows) found in the folder and its
// subfolders in name order, skipping files already in the list. False with the reason when a
// folder holds none or cannot be read.
bool collectPluginFiles(const std::string& input, std::vector<std::string>& files,
                        std::string& error);

}  // namespace orvanta::validate
