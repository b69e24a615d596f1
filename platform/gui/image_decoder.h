// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Decodes an image file held in memory into 8-bit RGB pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvanta::gui {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // red, green, blue per pixel, rows top to bottom
};

// False for data that is not a readable image.
bool decodeImage(const unsigned char* data, std::size_t size, RgbImage& image);

}  // namespace orvanta::gui
