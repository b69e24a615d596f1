// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/bitmap_resources.h"

#include <atomic>

namespace orvanta::gui {
namespace {

// Plug-in objects may be created on different threads, each registering the table.
std::atomic<const BitmapResourceTable*> registeredTable{nullptr};

}  // namespace

void setBitmapResources(const BitmapResourceTable* table) {
    registeredTable.store(table, std::memory_order_release);
}

const BitmapResource* findBitmapResource(int id) {
    const BitmapResourceTable* table = registeredTable.load(std::memory_order_acquire);
    if (table == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < table->count; ++i) {
        if (table->entries[i].id == id) {
            return &table->entries[i];
        }
    }
    return nullptr;
}

}  // namespace orvanta::gui
