// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// On POSIX systems the counting functions are interposed for the whole process (rt_interpose.cpp),
// so preparing only checks that this program has them.
#include <pthread.h>

#include <cstdlib>

#include "tools/validate/rt_probe.h"

namespace orvanta::validate {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerOwnsMalloc = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerOwnsMalloc = true;
#else
constexpr bool kSanitizerOwnsMalloc = false;
#endif
#else
constexpr bool kSanitizerOwnsMalloc = false;
#endif

}  // namespace

std::string prepareRtProbe(const AEffect*) {
    if (kSanitizerOwnsMalloc) {
        return "the sanitizer of this build replaces malloc";
    }
    // Through volatile pointers, so the compiler cannot drop the pair.
    void* (*volatile allocate)(std::size_t) = &std::malloc;
    void (*volatile release)(void*) = &std::free;
    int (*volatile lock)(pthread_mutex_t*) = &pthread_mutex_lock;
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    const RtCounts seen = watchCalls([&] {
        release(allocate(16));
        lock(&mutex);
    });
    pthread_mutex_unlock(&mutex);
    if (seen.allocations == 0 || seen.deallocations == 0) {
        return "this program does not interpose malloc";
    }
    if (seen.locks == 0) {
        return "this program does not interpose pthread_mutex_lock";
    }
    return {};
}

}  // namespace orvanta::validate
