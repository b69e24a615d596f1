// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "host/callback_hook.h"

#include <atomic>

namespace orvanta::host {
namespace {

// Atomic, because the hook may be set on one thread while a plug-in calls back on another.
std::atomic<CallbackHook> currentHook{nullptr};

}  // namespace

void setCallbackHook(CallbackHook hook) {
    currentHook.store(hook, std::memory_order_release);
}

// The hook is read once and kept, so both calls reach the same function even if setCallbackHook
// replaces it in between.
CallbackHookScope::CallbackHookScope() : hook_(currentHook.load(std::memory_order_acquire)) {
    if (hook_ != nullptr) {
        hook_(true);
    }
}

CallbackHookScope::~CallbackHookScope() {
    if (hook_ != nullptr) {
        hook_(false);
    }
}

}  // namespace orvanta::host
