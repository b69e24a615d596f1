// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The bitmap resources of the loaded plug-in library, found by resource number. The library
// registers its constant table before building a window (registering the same table again is
// harmless); CBitmap looks its number up here.
#pragma once

#include <cstddef>

namespace orvanta::gui {

struct BitmapResource {
    int id;
    const unsigned char* data;  // the file as stored, e.g. a BMP
    std::size_t size;
};

struct BitmapResourceTable {
    const BitmapResource* entries;
    std::size_t count;
};

// The table must outlive every later lookup; null unregisters.
void setBitmapResources(const BitmapResourceTable* table);
// Null when the number is not registered.
const BitmapResource* findBitmapResource(int id);

}  // namespace orvanta::gui
