// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The time a block of the plug-in takes. On POSIX systems the calling thread's own CPU time, so
// that other processes on the machine do not count; on Windows a thread's CPU time advances in
// scheduler ticks, far coarser than one block, so there it is the performance counter's time.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

namespace orvanta::validate {

inline std::int64_t threadCpuNanoseconds() {
#ifdef _WIN32
    LARGE_INTEGER frequency{};
    LARGE_INTEGER now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<std::int64_t>(static_cast<double>(now.QuadPart) * 1e9 /
                                     static_cast<double>(frequency.QuadPart));
#else
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
#endif
}

}  // namespace orvanta::validate
