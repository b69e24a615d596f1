// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// An editor opened where no display can be reached must answer 0 and crash nothing. Where the
// platform always has a window system (Windows), the case does not arise and is skipped.
#pragma once

#include <string>

namespace orvanta::validate {

struct NoDisplayAnswer {
    // Empty when the editor behaved; otherwise what happened.
    std::string problem;
    // Why the case was not tried, when it was not.
    std::string skipped;
};

// Loads the plug-in again in a process of its own with no display reachable and opens its editor.
NoDisplayAnswer openEditorWithoutDisplay(const std::string& pluginPath);

}  // namespace orvanta::validate
