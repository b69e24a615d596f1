// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Replacements of the C library's shared random generator: each draw is counted, and inside a
// RandomStreamScope it comes from (and each seed goes to) the scope's stream; outside one, the
// call goes on to the C library. Linked into the validator executable, which exports them, so a
// plug-in loaded later binds its calls to these. Unlike the allocation counters they work under
// every sanitizer.
#include <atomic>

#include "tools/validate/next_definition.h"
#include "tools/validate/random_streams.h"

#define ORVANTA_EXPORT __attribute__((visibility("default")))

namespace {

using orvanta::validate::nextDefinition;
using orvanta::validate::RandomStream;
using orvanta::validate::detail::activeRandomStream;
using orvanta::validate::detail::countSharedRandomDraw;

}  // namespace

#define ORVANTA_DRAW(type, name, fromStream)               \
    extern "C" ORVANTA_EXPORT type name() noexcept {       \
        static std::atomic<type (*)()> real{nullptr};      \
        countSharedRandomDraw();                           \
        if (RandomStream* stream = activeRandomStream()) { \
            return fromStream;                             \
        }                                                  \
        return nextDefinition(real, #name)();              \
    }

#define ORVANTA_SEED(type, name)                              \
    extern "C" ORVANTA_EXPORT void name(type seed) noexcept { \
        static std::atomic<void (*)(type)> real{nullptr};     \
        if (RandomStream* stream = activeRandomStream()) {    \
            stream->reseed(static_cast<std::uint64_t>(seed)); \
            return;                                           \
        }                                                     \
        nextDefinition(real, #name)(seed);                    \
    }

ORVANTA_DRAW(int, rand, static_cast<int>(stream->next31()))
ORVANTA_DRAW(long, random, static_cast<long>(stream->next31()))
ORVANTA_DRAW(double, drand48, stream->nextUnit())
ORVANTA_DRAW(long, lrand48, static_cast<long>(stream->next31()))
ORVANTA_DRAW(long, mrand48, static_cast<long>(static_cast<std::int32_t>(stream->next32())))
ORVANTA_SEED(unsigned, srand)
ORVANTA_SEED(unsigned, srandom)
ORVANTA_SEED(long, srand48)
