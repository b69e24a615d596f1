// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/random_streams.h"

#include <atomic>

namespace orvanta::validate {

namespace {
// Keeps one draw count for the process and one current stream per thread. Scopes nest by
// remembering the stream they replace, so they must end innermost first, on the thread that opened
// them.
std::atomic<std::uint64_t> draws{0};
thread_local RandomStream* active = nullptr;
}  // namespace

RandomStreamScope::RandomStreamScope(RandomStream& stream) : previous_(active) {
    active = &stream;
}

RandomStreamScope::~RandomStreamScope() {
    active = previous_;
}

std::uint64_t sharedRandomDraws() {
    return draws.load(std::memory_order_relaxed);
}

RandomStream* detail::activeRandomStream() noexcept {
    return active;
}

void detail::countSharedRandomDraw() noexcept {
    draws.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace orvanta::validate
