// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Replacements of the allocation, locking, I/O and blocking functions that count calls made
// while an RtWatch is active on the calling thread. Linked into the validator executable, which
// exports them, so a plug-in loaded later binds its calls to these. Builds whose sanitizer replaces
// malloc itself leave the file empty; the probe then reports itself unavailable.
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "tools/validate/next_definition.h"
#include "tools/validate/rt_probe.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Puts counting wrappers in front of C library functions and the global operator new and delete. A
// wrapper names its kind and function to recordRtCall, then passes the call on with its arguments
// and hands back the result. Allocation goes to glibc's __libc_ entry points, while the other
// wrappers find the next definition through ORVANTA_NEXT. Counting comes before the real call, so
// a call that fails or waits for a long time has been counted already.
#define ORVANTA_SANITIZER_OWNS_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The same two sanitizers, announced by predefined macros. If both tests hold, the second
// definition is identical to the first, which the preprocessor allows.
#define ORVANTA_SANITIZER_OWNS_MALLOC 1
#endif

#ifndef ORVANTA_SANITIZER_OWNS_MALLOC

extern "C" {
// glibc's own names for its allocator. Going through them spares malloc a dlsym lookup, which may
// itself allocate and so come back into malloc.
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
    // Freeing null does nothing, so it is not held against the plug-in.
    if (pointer != nullptr) {
        recordRtCall(RtCallKind::Deallocation, name);
    }
}
void countLock(const char* name) {
    recordRtCall(RtCallKind::Lock, name);
}
void countIo(const char* name) {
    recordRtCall(RtCallKind::Io, name);
}
void countBlocking(const char* name) {
    recordRtCall(RtCallKind::Blocking, name);
}

using orvanta::validate::nextDefinition;

// Declares a cache for the looked-up address and a local real_ pointer to call through. The static
// is constant-initialized, so the first call takes no initialization guard. Nothing checks type
// against name: the alias passed in has to match the real function's signature.
#define ORVANTA_NEXT(type, name)            \
    static std::atomic<type> next_##name{}; \
    auto real_##name = nextDefinition(next_##name, #name);

using MutexLock = int (*)(pthread_mutex_t*);
using MutexTimedLock = int (*)(pthread_mutex_t*, const struct timespec*);
using RwLock = int (*)(pthread_rwlock_t*);
using SpinLock = int (*)(pthread_spinlock_t*);
using SemaphoreWait = int (*)(sem_t*);
using SemaphoreTimedWait = int (*)(sem_t*, const struct timespec*);
using Write = ssize_t (*)(int, const void*, std::size_t);
using WriteVector = ssize_t (*)(int, const struct iovec*, int);
using FileWrite = std::size_t (*)(const void*, std::size_t, std::size_t, FILE*);
using FilePuts = int (*)(const char*, FILE*);
using Puts = int (*)(const char*);
using FilePutc = int (*)(int, FILE*);
using FileFlush = int (*)(FILE*);
using FilePrint = int (*)(FILE*, const char*, va_list);
using FilePrintChecked = int (*)(FILE*, int, const char*, va_list);
using Sleep = unsigned (*)(unsigned);
using MicroSleep = int (*)(useconds_t);
using NanoSleep = int (*)(const struct timespec*, struct timespec*);
using ClockNanoSleep = int (*)(clockid_t, int, const struct timespec*, struct timespec*);
using Map = void* (*)(void*, std::size_t, int, int, int, off_t);
using Unmap = int (*)(void*, std::size_t);
using ConditionWait = int (*)(pthread_cond_t*, pthread_mutex_t*);
using ConditionTimedWait = int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
using SystemCall = long (*)(long, long, long, long, long, long, long);

bool isPowerOfTwo(std::size_t value) {
    // Clearing the lowest set bit leaves 0 only for a power of two: 32 & 31 is 0, 24 & 23 is 16.
    // Zero is ruled out separately because it would pass that test.
    return value != 0 && (value & (value - 1)) == 0;
}

// Shared by the operator new forms. It does no counting; the operators count under their own names
// before they come here.
void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    // operator new must return a usable pointer even for size 0, whereas malloc(0) may return
    // null, which would be taken for a failure below.
    if (size == 0) {
        size = 1;
    }
    for (;;) {
        // Plain malloc already aligns for std::max_align_t. Where that is 16, a request for 32
        // goes to memalign, while the 0 passed by the unaligned operators goes to malloc. Calling
        // __libc_malloc also avoids counting the same request a second time as "malloc".
        void* pointer = alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, size)
                                                              : __libc_malloc(size);
        if (pointer != nullptr) {
            return pointer;
        }
        // The retry that the standard asks of operator new: the handler may free memory, install
        // another handler, throw or end the program. It is fetched anew each round, so a replaced
        // or removed handler takes effect.
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

void* allocateOrNull(std::size_t size, std::size_t alignment) noexcept {
    // Catches whatever a new handler throws as well as bad_alloc; an exception leaving this
    // noexcept function would end the program.
    try {
        return allocateOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

extern "C" {

ORVANTA_EXPORT void* malloc(std::size_t size) {
    // recordRtCall runs inside malloc itself here, so it must not allocate through malloc or
    // operator new, or it would call itself again.
    countAllocation("malloc");
    return __libc_malloc(size);
}

ORVANTA_EXPORT void* calloc(std::size_t count, std::size_t size) {
    countAllocation("calloc");
    return __libc_calloc(count, size);
}

ORVANTA_EXPORT void* realloc(void* pointer, std::size_t size) {
    // One allocation whatever the arguments, also when the block shrinks or stays in place. The
    // release of an old block is not counted separately.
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
    // The two conditions POSIX sets. With 8-byte pointers, 4 is a power of two but no multiple of
    // 8, and 24 is a multiple but no power of two; both give EINVAL. The call has been counted by
    // then.
    if (!isPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) {
        return EINVAL;
    }
    void* pointer = __libc_memalign(alignment, size);
    // Failure is reported by the return value, and *result is left untouched.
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
    // Counted whether or not the mutex is free: the call itself is the finding, not a wait that
    // happened to occur.
    countLock("pthread_mutex_lock");
    return real_pthread_mutex_lock(mutex);
}

ORVANTA_EXPORT int pthread_mutex_timedlock(pthread_mutex_t* mutex, const struct timespec* until) {
    ORVANTA_NEXT(MutexTimedLock, pthread_mutex_timedlock);
    // A time limit makes no difference to the count; the result, a timeout included, goes back to
    // the caller.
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
    // Counted as a lock although it spins instead of sleeping: the caller still depends on another
    // thread letting go.
    countLock("pthread_spin_lock");
    return real_pthread_spin_lock(lock);
}

ORVANTA_EXPORT int sem_wait(sem_t* semaphore) {
    ORVANTA_NEXT(SemaphoreWait, sem_wait);
    // Semaphores are filed under Lock, not under Blocking as the condition variables are.
    countLock("sem_wait");
    return real_sem_wait(semaphore);
}

ORVANTA_EXPORT int sem_timedwait(sem_t* semaphore, const struct timespec* until) {
    ORVANTA_NEXT(SemaphoreTimedWait, sem_timedwait);
    countLock("sem_timedwait");
    return real_sem_timedwait(semaphore, until);
}

// Writing: the plug-in's own calls into the C library (glibc's internal calls do not come here,
// so a printf counts once). The _chk forms are what a build with _FORTIFY_SOURCE calls;
// putchar and vprintf are inline in glibc's headers and come here as putc and vfprintf.
ORVANTA_EXPORT ssize_t write(int fd, const void* data, std::size_t size) {
    ORVANTA_NEXT(Write, write);
    // Recorded ahead of the real call, so errno is left as write set it and the caller sees the
    // right error.
    countIo("write");
    return real_write(fd, data, size);
}

ORVANTA_EXPORT ssize_t writev(int fd, const struct iovec* parts, int count) {
    ORVANTA_NEXT(WriteVector, writev);
    countIo("writev");
    return real_writev(fd, parts, count);
}

ORVANTA_EXPORT std::size_t fwrite(const void* data, std::size_t size, std::size_t count,
                                  FILE* file) {
    ORVANTA_NEXT(FileWrite, fwrite);
    // One count per call, whatever the number of bytes, and also when the data only reaches the
    // stream's buffer.
    countIo("fwrite");
    return real_fwrite(data, size, count, file);
}

ORVANTA_EXPORT int fputs(const char* text, FILE* file) {
    ORVANTA_NEXT(FilePuts, fputs);
    countIo("fputs");
    return real_fputs(text, file);
}

ORVANTA_EXPORT int puts(const char* text) {
    ORVANTA_NEXT(Puts, puts);
    countIo("puts");
    return real_puts(text);
}

ORVANTA_EXPORT int fputc(int c, FILE* file) {
    ORVANTA_NEXT(FilePutc, fputc);
    countIo("fputc");
    return real_fputc(c, file);
}

ORVANTA_EXPORT int putc(int c, FILE* file) {
    ORVANTA_NEXT(FilePutc, putc);
    // Looked up and named apart from fputc, so a report shows which of the two was called.
    countIo("putc");
    return real_putc(c, file);
}

ORVANTA_EXPORT int fflush(FILE* file) {
    ORVANTA_NEXT(FileFlush, fflush);
    // A null file, which asks for all output streams to be flushed, is passed on unchanged.
    countIo("fflush");
    return real_fflush(file);
}

ORVANTA_EXPORT int vfprintf(FILE* file, const char* format, va_list arguments) {
    ORVANTA_NEXT(FilePrint, vfprintf);
    countIo("vfprintf");
    return real_vfprintf(file, format, arguments);
}

ORVANTA_EXPORT int fprintf(FILE* file, const char* format, ...) {
    // Looks up vfprintf, not fprintf: variable arguments cannot be handed on to another variadic
    // function, only as a va_list. The count still carries the name that was called.
    ORVANTA_NEXT(FilePrint, vfprintf);
    countIo("fprintf");
    va_list arguments;
    va_start(arguments, format);
    // The result is kept in a variable because va_end has to run before the return.
    const int written = real_vfprintf(file, format, arguments);
    va_end(arguments);
    return written;
}

ORVANTA_EXPORT int printf(const char* format, ...) {
    ORVANTA_NEXT(FilePrint, vfprintf);
    countIo("printf");
    va_list arguments;
    va_start(arguments, format);
    // printf is fprintf to stdout, so the same vfprintf serves it.
    const int written = real_vfprintf(stdout, format, arguments);
    va_end(arguments);
    return written;
}

// Standard headers need not declare these reserved names; the prototypes give the definitions
// below something to agree with.
int __vfprintf_chk(FILE* file, int flag, const char* format, va_list arguments);
int __fprintf_chk(FILE* file, int flag, const char* format, ...);
int __printf_chk(int flag, const char* format, ...);
int __vprintf_chk(int flag, const char* format, va_list arguments);

ORVANTA_EXPORT int __vfprintf_chk(FILE* file, int flag, const char* format, va_list arguments) {
    ORVANTA_NEXT(FilePrintChecked, __vfprintf_chk);
    // Recorded without the _chk form, so a report reads the same for fortified and ordinary
    // builds.
    countIo("vfprintf");
    return real___vfprintf_chk(file, flag, format, arguments);
}

ORVANTA_EXPORT int __vprintf_chk(int flag, const char* format, va_list arguments) {
    // Served by __vfprintf_chk with stdout, so the flag and its checks stay in force.
    ORVANTA_NEXT(FilePrintChecked, __vfprintf_chk);
    countIo("vprintf");
    return real___vfprintf_chk(stdout, flag, format, arguments);
}

ORVANTA_EXPORT int __fprintf_chk(FILE* file, int flag, const char* format, ...) {
    // As in fprintf, the va_list form stands in for the variadic one, here with the flag passed
    // along.
    ORVANTA_NEXT(FilePrintChecked, __vfprintf_chk);
    countIo("fprintf");
    va_list arguments;
    va_start(arguments, format);
    const int written = real___vfprintf_chk(file, flag, format, arguments);
    va_end(arguments);
    return written;
}

ORVANTA_EXPORT int __printf_chk(int flag, const char* format, ...) {
    ORVANTA_NEXT(FilePrintChecked, __vfprintf_chk);
    countIo("printf");
    va_list arguments;
    va_start(arguments, format);
    const int written = real___vfprintf_chk(stdout, flag, format, arguments);
    va_end(arguments);
    return written;
}

// Sleeping, waiting and mapping memory: the thread leaves the audio deadline to the kernel.
ORVANTA_EXPORT unsigned sleep(unsigned seconds) {
    ORVANTA_NEXT(Sleep, sleep);
    // Counted even for 0 seconds, since the argument is not looked at.
    countBlocking("sleep");
    return real_sleep(seconds);
}

ORVANTA_EXPORT int usleep(useconds_t microseconds) {
    ORVANTA_NEXT(MicroSleep, usleep);
    countBlocking("usleep");
    return real_usleep(microseconds);
}

ORVANTA_EXPORT int nanosleep(const struct timespec* duration, struct timespec* remaining) {
    ORVANTA_NEXT(NanoSleep, nanosleep);
    countBlocking("nanosleep");
    // Both the result and remaining come from the real call, so a caller that resumes an
    // interrupted sleep works as before.
    return real_nanosleep(duration, remaining);
}

ORVANTA_EXPORT int clock_nanosleep(clockid_t clock, int flags, const struct timespec* duration,
                                   struct timespec* remaining) {
    ORVANTA_NEXT(ClockNanoSleep, clock_nanosleep);
    countBlocking("clock_nanosleep");
    // This function returns its error number instead of setting errno, so the result must go back
    // unaltered.
    return real_clock_nanosleep(clock, flags, duration, remaining);
}

ORVANTA_EXPORT void* mmap(void* address, std::size_t size, int protection, int flags, int fd,
                          off_t offset) {
    ORVANTA_NEXT(Map, mmap);
    countBlocking("mmap");
    return real_mmap(address, size, protection, flags, fd, offset);
}

ORVANTA_EXPORT void* mmap64(void* address, std::size_t size, int protection, int flags, int fd,
                            off_t offset) {
    ORVANTA_NEXT(Map, mmap64);
    // The variant with a 64-bit offset is looked up under its own name but reported as mmap.
    countBlocking("mmap");
    return real_mmap64(address, size, protection, flags, fd, offset);
}

ORVANTA_EXPORT int munmap(void* address, std::size_t size) {
    ORVANTA_NEXT(Unmap, munmap);
    countBlocking("munmap");
    return real_munmap(address, size);
}

ORVANTA_EXPORT int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
    ORVANTA_NEXT(ConditionWait, pthread_cond_wait);
    // One blocking call in all: glibc releases and retakes the mutex internally, which does not
    // pass through the pthread_mutex_lock above.
    countBlocking("pthread_cond_wait");
    return real_pthread_cond_wait(condition, mutex);
}

ORVANTA_EXPORT int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex,
                                          const struct timespec* until) {
    ORVANTA_NEXT(ConditionTimedWait, pthread_cond_timedwait);
    // Counted when the wait begins, so one that times out counts the same as one that is woken.
    countBlocking("pthread_cond_timedwait");
    return real_pthread_cond_timedwait(condition, mutex, until);
}

// Futex waits made directly (std::atomic::wait, std::call_once and their kind in libstdc++).
ORVANTA_EXPORT long syscall(long number, ...) {
    ORVANTA_NEXT(SystemCall, syscall);
    va_list arguments;
    va_start(arguments, number);
    // Linux system calls take at most six arguments. How many the caller passed cannot be known
    // here, so six are read and handed on, and the kernel uses those that the call number needs.
    long values[6];
    for (long& value : values) {
        value = va_arg(arguments, long);
    }
    va_end(arguments);
    // The call number alone decides; other system calls go through uncounted.
    if (number == SYS_futex) {
        countBlocking("futex");
    }
    return real_syscall(number, values[0], values[1], values[2], values[3], values[4], values[5]);
}

}  // extern "C"

// The replaceable global allocation functions.
ORVANTA_EXPORT void* operator new(std::size_t size) {
    // Counted here under the operator's name. The helper then calls glibc directly, so the request
    // does not show up again as malloc.
    countAllocation("operator new");
    return allocateOrThrow(size, 0);
}
ORVANTA_EXPORT void* operator new[](std::size_t size) {
    countAllocation("operator new[]");
    // Alignment 0 stands for no special request and selects plain malloc.
    return allocateOrThrow(size, 0);
}
ORVANTA_EXPORT void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    countAllocation("operator new");
    // Returns null on failure where the throwing form raises bad_alloc, after the new handler has
    // had its turns.
    return allocateOrNull(size, 0);
}
ORVANTA_EXPORT void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    countAllocation("operator new[]");
    return allocateOrNull(size, 0);
}
ORVANTA_EXPORT void* operator new(std::size_t size, std::align_val_t alignment) {
    countAllocation("operator new");
    // The compiler picks this form for types whose alignment exceeds what plain new promises, such
    // as alignas(64) on common platforms.
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
ORVANTA_EXPORT void* operator new[](std::size_t size, std::align_val_t alignment) {
    countAllocation("operator new[]");
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
ORVANTA_EXPORT void* operator new(std::size_t size, std::align_val_t alignment,
                                  const std::nothrow_t&) noexcept {
    countAllocation("operator new");
    // Combines both variations: memalign for large alignments, and null instead of an exception.
    return allocateOrNull(size, static_cast<std::size_t>(alignment));
}
ORVANTA_EXPORT void* operator new[](std::size_t size, std::align_val_t alignment,
                                    const std::nothrow_t&) noexcept {
    countAllocation("operator new[]");
    return allocateOrNull(size, static_cast<std::size_t>(alignment));
}

ORVANTA_EXPORT void operator delete(void* pointer) noexcept {
    countDeallocation(pointer, "operator delete");
    // Straight to glibc, so a delete is not counted a second time as free. It suits both sources
    // of memory in allocateOrThrow, since glibc's free accepts blocks from malloc and from
    // memalign.
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete[](void* pointer) noexcept {
    countDeallocation(pointer, "operator delete[]");
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete(void* pointer, std::size_t) noexcept {
    countDeallocation(pointer, "operator delete");
    // The size is only a hint from the compiler; glibc keeps the block's size itself.
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete[](void* pointer, std::size_t) noexcept {
    countDeallocation(pointer, "operator delete[]");
    __libc_free(pointer);
}
// Called when a constructor throws inside a new (std::nothrow) expression, to release the memory
// already obtained.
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
    // The alignment is not needed to release a block, unlike on platforms where aligned memory has
    // its own free function.
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete[](void* pointer, std::align_val_t) noexcept {
    countDeallocation(pointer, "operator delete[]");
    __libc_free(pointer);
}
ORVANTA_EXPORT void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    countDeallocation(pointer, "operator delete");
    // Neither size nor alignment is used; the pointer is enough for glibc.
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
// The array counterpart for a constructor that throws during an aligned nothrow new[]; it is
// counted under the array operator's name.
ORVANTA_EXPORT void operator delete[](void* pointer, std::align_val_t,
                                      const std::nothrow_t&) noexcept {
    countDeallocation(pointer, "operator delete[]");
    __libc_free(pointer);
}

#endif  // ORVANTA_SANITIZER_OWNS_MALLOC
