// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's bitmap resources 129 to 132, embedded in the plug-in library at build time.
#pragma once

#include <iterator>

#include "platform/gui/bitmap_resources.h"

namespace orvanta {

enum EditorBitmap {
    kTrackBitmap = 129,
    kHandleBitmap = 130,
    kReadOnlyTrackBitmap = 131,
    kReadOnlyMarkerBitmap = 132,
};

extern const gui::BitmapResourceTable kEditorBitmaps;

}  // namespace orvanta
