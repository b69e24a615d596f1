// The number of allocations made through operator new so far in this test program.
#pragma once

#include <atomic>

namespace orvanta::test {
extern std::atomic<long> gAllocations;
}
