// Replacements of the allocation and locking functions that count calls made while an RtWatch
// is active on the calling thread. Linked into the validator executable, which exports them, so
// a plug-in loaded later binds its calls to these. Builds whose sanitizer replaces malloc itself
// leave the file empty; the probe then reports itself unavailable.
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "tools/validate/rt_probe.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVANTA_SANITIZER_OWNS_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANTA_SANITIZER_OWNS_MALLOC 1
#endif

#ifndef ORVANTA_SANITIZER_OWNS_MALLOC

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

#define ORVANTA_EXPORT __attribute__((visibility("default")))

namespace {

using orvanta::validate::RtCallKind;
using orvanta::validate::detail::recordRtCall;

void countAllocation(const char* name) {
    recordRtCall(RtCallKind::Allocation, name);
}
void countDeallocation(void* pointer, const char* name) {
    if (pointer != nullptr) {
        recordRtCall(RtCallKind::Deallocation, name);
    }
}
void countLock(const char* name) {
    recordRtCall(RtCallKind::Lock, name);
}

// The next definition of a function after ours, looked up once. glibc's dlsym takes only its
// internal locks, so the lookup cannot come back here.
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

#define ORVANTA_NEXT(type, name)            \
    static std::atomic<type> next_##name{}; \
    auto real_##name = nextDefinition(next_##name, #name);

using MutexLock = int (*)(pthread_mutex_t*);
using MutexTimedLock = int (*)(pthread_mutex_t*, const struct timespec*);
using RwLock = int (*)(pthread_rwlock_t*);
using SpinLock = int (*)(pthread_spinlock_t*);
using SemaphoreWait = int (*)(sem_t*);
using SemaphoreTimedWait = int (*)(sem_t*, const struct timespec*);

bool isPowerOfTwo(std::size_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    if (size == 0) {
        size = 1;
    }
    for (;;) {
        void* pointer = alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, size)
                                                              : __libc_malloc(size);
        if (pointer != nullptr) {
            return pointer;
        }
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

void* allocateOrNull(std::size_t size, std::size_t alignment) noexcept {
    try {
        return allocateOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

extern "C" {

ORVANTA_EXPORT void* malloc(std::size_t size) {
    countAllocation("malloc");
    return __libc_malloc(size);
}

ORVANTA_EXPORT void* calloc(std::size_t count, std::size_t size) {
    countAllocation("calloc");
    return __libc_calloc(count, size);
}

ORVANTA_EXPORT void* realloc(void* pointer, std::size_t size) {
    countAllocation("realloc");
    return __libc_realloc(pointer, size);
}

ORVANTA_EXPORT void free(void* pointer) {
    countDeallocation(pointer, "free");
    __libc_free(pointer);
}

ORVANTA_EXPORT void* memalign(std::size_t alignment, std::size_t size) {
    countAllocation("memalign");
    return __libc_memalign(alignment, size);
}

ORVANTA_EXPORT void* aligned_alloc(std::size_t alignment, std::size_t size) {
    countAllocation("aligned_alloc");
    return __libc_memalign(alignment, size);
}

ORVANTA_EXPORT int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    countAllocation("posix_memalign");
    if (!isPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) {
        return EINVAL;
    }
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr) {
        return ENOMEM;
    }
    *result = pointer;
    return 0;
}

ORVANTA_EXPORT void* valloc(std::size_t size) {
    countAllocation("valloc");
    return __libc_valloc(size);
}

ORVANTA_EXPORT void* pvalloc(std::size_t size) {
    countAllocation("pvalloc");
    return __libc_pvalloc(size);
}

ORVANTA_EXPORT int pthread_mutex_lock(pthread_mutex_t* mutex) {
    ORVANTA_NEXT(MutexLock, pthread_mutex_lock);
    countLock("pthread_mutex_lock");
    return real_pthread_mutex_lock(mutex);
}

ORVANTA_EXPORT int pthread_mutex_timedlock(pthread_mutex_t* mutex, const struct timespec* until) {
    ORVANTA_NEXT(MutexTimedLock, pthread_mutex_timedlock);
    countLock("pthread_mutex_timedlock");
    return real_pthread_mutex_timedlock(mutex, until);
}

ORVANTA_EXPORT int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
    ORVANTA_NEXT(RwLock, pthread_rwlock_rdlock);
    countLock("pthread_rwlock_rdlock");
    return real_pthread_rwlock_rdlock(lock);
}

ORVANTA_EXPORT int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
    ORVANTA_NEXT(RwLock, pthread_rwlock_wrlock);
    countLock("pthread_rwlock_wrlock");
    return real_pthread_rwlock_wrlock(lock);
}

ORVANTA_EXPORT int pthread_spin_lock(pthread_spinlock_t* lock) {
    ORVANTA_NEXT(SpinLock, pthread_spin_lock);
    countLock("pthread_spin_lock");
    return real_pthread_spin_lock(lock);
}

ORVANTA_EXPORT int sem_wait(sem_t* semaphore) {
    ORVANTA_NEXT(SemaphoreWait, sem_wait);
    countLock("sem_wait");
    return real_sem_wait(semaphore);
}

ORVANTA_EXPORT int sem_timedwait(sem_t* semaphore, const struct timespec* until) {
    ORVANTA_NEXT(SemaphoreTimedWait, sem_timedwait);
    countLock("sem_timedwait");
    return real_sem_timedwait(semaphore, until);
}

}  // extern "C"

// The replaceable global allocation functions.
ORVANTA_EXPORT void* operator new(std::size_t size) {
    countAllocation("operator new");
    return allocateOrThrow(size, 0);
}
ORVANTA_EXPORT void* operator new[](std::size_t size) {
    countAllocation("operator new[]");
    return allocateOrThrow(size, 0);
}
ORVANTA_EXPORT void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    countAllocation("operator new");
    return allocateOrNull(size, 0);
}
ORVANTA_EXPORT void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    countAllocation("operator new[]");
    return allocateOrNull(size, 0);
}
ORVANTA_EXPORT void* operator new(std::size_t size, std::align_val_t alignment) {
    countAllocation("operator new");
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
ORVANTA_EXPORT void* operator new[](std::size_t size, std::align_val_t alignment) {
    countAllocation("operator new[]");
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
ORVANTA_EXPORT void* operator new(std::size_t size, std::align_val_t alignment,
                                  const std::nothrow_t&) noexcept {
    countAllocation("operator new");
    return allocateOrNull(size, static_cast<std::size_t>(alignment));
}
ORVANTA_EXPORT void* operator new[](std::size_t size, std::align_val_t alignment,
                                    const std::nothrow_t&) noexcept {
    countAllocation("operator new[]");
    return allocateOrNull(size, static_cast<std::size_t>(alignment));
}

ORVANTA_EXPORT void operator delete(void* pointer) noexcept {
    countDeallocation(pointer, "operator delete");
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete[](void* pointer) noexcept {
    countDeallocation(pointer, "operator delete[]");
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete(void* pointer, std::size_t) noexcept {
    countDeallocation(pointer, "operator delete");
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete[](void* pointer, std::size_t) noexcept {
    countDeallocation(pointer, "operator delete[]");
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    countDeallocation(pointer, "operator delete");
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    countDeallocation(pointer, "operator delete[]");
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete(void* pointer, std::align_val_t) noexcept {
    countDeallocation(pointer, "operator delete");
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete[](void* pointer, std::align_val_t) noexcept {
    countDeallocation(pointer, "operator delete[]");
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    countDeallocation(pointer, "operator delete");
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
    countDeallocation(pointer, "operator delete[]");
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete(void* pointer, std::align_val_t,
                                    const std::nothrow_t&) noexcept {
    countDeallocation(pointer, "operator delete");
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete[](void* pointer, std::align_val_t,
                                      const std::nothrow_t&) noexcept {
    countDeallocation(pointer, "operator delete[]");
    __libc_free(pointer);
}

#endif  // ORVANTA_SANITIZER_OWNS_MALLOC
