// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Counts heap, lock, I/O and blocking calls made on one thread while a plug-in function runs. On
// POSIX systems the counting functions (malloc, operator new, pthread_mutex_lock, write, fprintf,
// usleep, mmap, pthread_cond_timedwait, futex through syscall, ...) live in rt_interpose.cpp,
// which only the validator executable links; builds whose sanitizer owns malloc leave them out.
// On Windows the plug-in module's import table is pointed at counting functions
// (rt_probe_windows.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "platform/vst/vst_abi.h"

namespace orvanta::validate {

// Io: writing to files and terminals (write, fwrite, fprintf, ...). Blocking: calls that put the
// thread to sleep or into the kernel for an unknown time (sleeps, condition waits, futex, mmap).
enum class RtCallKind : std::uint8_t { Allocation, Deallocation, Lock, Io, Blocking };

struct RtCounts {
    std::uint64_t allocations = 0;
    std::uint64_t deallocations = 0;
    std::uint64_t locks = 0;
    std::uint64_t io = 0;
    std::uint64_t blocking = 0;
    // Name of the first counted function, for the report; null when nothing was counted.
    const char* firstCall = nullptr;

    std::uint64_t total() const { return allocations + deallocations + locks + io + blocking; }
    RtCounts& operator+=(const RtCounts& other);
};

// "3 allocations, 3 deallocations, 0 locks (first: operator new)", with ", N I/O calls" and
// ", N blocking calls" when there are any.
std::string describe(const RtCounts& counts);

// Makes the heap and lock calls of the plug-in that made this effect countable: empty when they
// are, otherwise why they cannot be.
std::string prepareRtProbe(const AEffect* effect);

// While an RtWatch lives, the heap and lock calls of its thread are counted into it.
// Watches do not nest.
class RtWatch {
  public:
    RtWatch();
    ~RtWatch();
    RtWatch(const RtWatch&) = delete;
    RtWatch& operator=(const RtWatch&) = delete;

    RtCounts counts() const;
};

// Stops the counting of this thread while it lives, for host code that runs inside a watched
// call (the plug-in calling back into the host).
class RtPause {
  public:
    RtPause();
    ~RtPause();
    RtPause(const RtPause&) = delete;
    RtPause& operator=(const RtPause&) = delete;
};

// A host::CallbackHook: nothing is counted while the host answers a plug-in's callback.
void pauseForHostCall(bool entering);

template <class Function>
RtCounts watchCalls(Function&& function) {
    RtWatch watch;
    function();
    return watch.counts();
}

namespace detail {
// Called by the interposed functions; cheap and allocation-free.
void recordRtCall(RtCallKind kind, const char* name) noexcept;
}  // namespace detail

}  // namespace orvanta::validate
