// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// For the validator's replacements of C library functions: the next definition of a function
// after ours (the C library's), looked up once. glibc's dlsym takes only its internal locks, so
// the lookup cannot come back into a replacement.
#pragma once

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>

namespace orvanta::validate {

template <class Function>
Function nextDefinition(std::atomic<Function>& cache, const char* name) {
    Function function = cache.load(std::memory_order_acquire);
    if (function == nullptr) {
        function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
        if (function == nullptr) {
            std::abort();
        }
        cache.store(function, std::memory_order_release);
    }
    return function;
}

}  // namespace orvanta::validate
