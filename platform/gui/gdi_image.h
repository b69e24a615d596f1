// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows: an image as a top-down 32-bit DIB section, selected into a memory device context of
// its own so that GDI can draw on it and copy from it.
#pragma once

#include <windows.h>

#include <cstdint>

namespace orvanta::gui {

struct GdiImage {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    std::uint32_t* pixels = nullptr;  // rows top-down, no padding
    int width = 0;
    int height = 0;
};

}  // namespace orvanta::gui
