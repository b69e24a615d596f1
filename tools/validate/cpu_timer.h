// The calling thread's own CPU time, so that other processes on the machine do not count.
#pragma once

#include <time.h>

#include <cstdint>

namespace orvanta::validate {

inline std::int64_t threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace orvanta::validate
