// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Flush-to-zero and denormals-are-zero for the span of one render call; the caller's modes are
// restored on exit (with the exception flags the call raised cleared), so the host's own code is
// not affected. Modes already set (as many hosts' audio threads keep them) are not written again
// on entry: each write of the control register stalls the processor.
#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace orvanta {

class ScopedDenormalFlush {
  public:
#if defined(__SSE__) || defined(__x86_64__)
    ScopedDenormalFlush() : saved_(_mm_getcsr()) {
        if ((saved_ & kFlushBits) != kFlushBits) {
            _mm_setcsr(saved_ | kFlushBits);
        }
    }
    ~ScopedDenormalFlush() {
        _mm_setcsr(saved_);
    }

  private:
    static constexpr unsigned kFlushBits = 0x8040;  // FTZ (bit 15) and DAZ (bit 6)
    unsigned saved_;
#elif defined(__aarch64__)
    ScopedDenormalFlush() : saved_(__builtin_aarch64_get_fpcr64()) {
        if ((saved_ & kFlushBits) != kFlushBits) {
            __builtin_aarch64_set_fpcr64(saved_ | kFlushBits);
        }
    }
    ~ScopedDenormalFlush() {
        __builtin_aarch64_set_fpcr64(saved_);
    }

  private:
    static constexpr unsigned long long kFlushBits = 1ull << 24;  // FZ
    unsigned long long saved_;
#else
    ScopedDenormalFlush() = default;
#endif

  public:
    ScopedDenormalFlush(const ScopedDenormalFlush&) = delete;
    ScopedDenormalFlush& operator=(const ScopedDenormalFlush&) = delete;
};

}  // namespace orvanta
