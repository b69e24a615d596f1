// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/editor_no_display.h"

namespace orvanta::validate {

// The plug-in is not loaded; problem stays empty, and the reason in skipped marks the case as
// untried.
NoDisplayAnswer openEditorWithoutDisplay(const std::string&) {
    return {{}, "it does not apply on Windows, where a window needs no display connection"};
}

}  // namespace orvanta::validate
