// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The number of allocations made through operator new so far in this test program.
#pragma once

#include <atomic>

namespace orvanta::test {
extern std::atomic<long> gAllocations;
}
