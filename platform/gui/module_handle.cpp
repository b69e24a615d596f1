// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/module_handle.h"

#include <atomic>

namespace orvanta::gui {
namespace {

// Keeps one module pointer, null until set; the release store pairs with the acquire load, so
// readers also see writes made before it.
std::atomic<void*> storedModule{nullptr};

}  // namespace

void setModuleHandle(void* module) {
    storedModule.store(module, std::memory_order_release);
}

void* moduleHandle() {
    return storedModule.load(std::memory_order_acquire);
}

}  // namespace orvanta::gui
