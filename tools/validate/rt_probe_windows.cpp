// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// On Windows a plug-in reaches the heap and the locks through its module's import table (the C
// runtime's malloc and free, kernel32's HeapAlloc, EnterCriticalSection, WaitForSingleObject,
// ...). Preparing points those entries of the plug-in's module at counting functions that then
// call the real ones; calls made by other modules are not touched.
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "tools/validate/rt_probe.h"

namespace orvanta::validate {
namespace {

using detail::recordRtCall;

// The real function behind each counting one, taken from the import table when it is patched.
struct RealFunctions {
    // Each signature, calling convention included, has to match the imported function, because the
    // address is stored here through a void* and then called with this type. hook() compares a
    // member only with its counting function, not with the real import.
    void* (*malloc)(std::size_t);
    void* (*calloc)(std::size_t, std::size_t);
    void* (*realloc)(void*, std::size_t);
    void (*free)(void*);
    char* (*strdup)(const char*);
    void* (*alignedMalloc)(std::size_t, std::size_t);
    void* (*alignedRealloc)(void*, std::size_t, std::size_t);
    void (*alignedFree)(void*);
    LPVOID(WINAPI* heapAlloc)(HANDLE, DWORD, SIZE_T);
    LPVOID(WINAPI* heapReAlloc)(HANDLE, DWORD, LPVOID, SIZE_T);
    BOOL(WINAPI* heapFree)(HANDLE, DWORD, LPVOID);
    LPVOID(WINAPI* virtualAlloc)(LPVOID, SIZE_T, DWORD, DWORD);
    BOOL(WINAPI* virtualFree)(LPVOID, SIZE_T, DWORD);
    void(WINAPI* enterCriticalSection)(LPCRITICAL_SECTION);
    void(WINAPI* acquireSrwExclusive)(PSRWLOCK);
    void(WINAPI* acquireSrwShared)(PSRWLOCK);
    DWORD(WINAPI* waitForSingleObject)(HANDLE, DWORD);
    DWORD(WINAPI* waitForSingleObjectEx)(HANDLE, DWORD, BOOL);
    DWORD(WINAPI* waitForMultipleObjects)(DWORD, const HANDLE*, BOOL, DWORD);
    BOOL(WINAPI* sleepConditionCs)(PCONDITION_VARIABLE, PCRITICAL_SECTION, DWORD);
    BOOL(WINAPI* sleepConditionSrw)(PCONDITION_VARIABLE, PSRWLOCK, DWORD, ULONG);
    void (*crtLock)(int);
    BOOL(WINAPI* writeFile)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
    BOOL(WINAPI* writeConsoleA)(HANDLE, const void*, DWORD, LPDWORD, LPVOID);
    BOOL(WINAPI* writeConsoleW)(HANDLE, const void*, DWORD, LPDWORD, LPVOID);
    void(WINAPI* sleep)(DWORD);
    DWORD(WINAPI* sleepEx)(DWORD, BOOL);
    std::size_t (*fwrite)(const void*, std::size_t, std::size_t, FILE*);
    int (*fputs)(const char*, FILE*);
    int (*puts)(const char*);
    int (*write)(int, const void*, unsigned);
};
// One set for the whole process, shared by every module that gets patched. A null member means
// that no import of that name has been met yet; patchImports() relies on this to decide whether to
// store an address or compare with it.
constinit RealFunctions real{};

// The pattern of all the counting functions: record first, then pass the arguments on unchanged
// and return the real result. The real pointer is set by then, because patchImports() stores it
// before it redirects a slot here. As the record comes first, a call that fails is counted too.
void* countedMalloc(std::size_t size) {
    recordRtCall(RtCallKind::Allocation, "malloc");
    return real.malloc(size);
}
void* countedCalloc(std::size_t count, std::size_t size) {
    recordRtCall(RtCallKind::Allocation, "calloc");
    return real.calloc(count, size);
}
// Counts as one allocation whatever the arguments are, and never as a deallocation, even though
// the old block may be released. Growing a buffer three times thus adds 3 allocations and 0
// deallocations.
void* countedRealloc(void* pointer, std::size_t size) {
    recordRtCall(RtCallKind::Allocation, "realloc");
    return real.realloc(pointer, size);
}
// Freeing null does nothing to the heap, so it is not counted, but the call is still passed on.
void countedFree(void* pointer) {
    if (pointer != nullptr) {
        recordRtCall(RtCallKind::Deallocation, "free");
    }
    real.free(pointer);
}
// The caller gets a new heap block to free later, so this is an allocation although its name does
// not say so.
char* countedStrdup(const char* text) {
    recordRtCall(RtCallKind::Allocation, "_strdup");
    return real.strdup(text);
}
void* countedAlignedMalloc(std::size_t size, std::size_t alignment) {
    recordRtCall(RtCallKind::Allocation, "_aligned_malloc");
    return real.alignedMalloc(size, alignment);
}
// Like countedRealloc(), one allocation for each call, with no deallocation for the old block.
void* countedAlignedRealloc(void* pointer, std::size_t size, std::size_t alignment) {
    recordRtCall(RtCallKind::Allocation, "_aligned_realloc");
    return real.alignedRealloc(pointer, size, alignment);
}
void countedAlignedFree(void* pointer) {
    if (pointer != nullptr) {
        recordRtCall(RtCallKind::Deallocation, "_aligned_free");
    }
    real.alignedFree(pointer);
}
LPVOID WINAPI countedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
    recordRtCall(RtCallKind::Allocation, "HeapAlloc");
    return real.heapAlloc(heap, flags, size);
}
LPVOID WINAPI countedHeapReAlloc(HANDLE heap, DWORD flags, LPVOID pointer, SIZE_T size) {
    recordRtCall(RtCallKind::Allocation, "HeapReAlloc");
    return real.heapReAlloc(heap, flags, pointer, size);
}
// A null pointer is passed on uncounted, as in countedFree(), and the caller still gets the real
// return value.
BOOL WINAPI countedHeapFree(HANDLE heap, DWORD flags, LPVOID pointer) {
    if (pointer != nullptr) {
        recordRtCall(RtCallKind::Deallocation, "HeapFree");
    }
    return real.heapFree(heap, flags, pointer);
}
// Every call counts, whatever the type asks for: reserving a range and committing it in a second
// call makes 2 allocations.
LPVOID WINAPI countedVirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect) {
    recordRtCall(RtCallKind::Allocation, "VirtualAlloc");
    return real.virtualAlloc(address, size, type, protect);
}
// There is no null check here, unlike in the heap functions: each call counts as one deallocation,
// whether it decommits pages or releases the range.
BOOL WINAPI countedVirtualFree(LPVOID address, SIZE_T size, DWORD type) {
    recordRtCall(RtCallKind::Deallocation, "VirtualFree");
    return real.virtualFree(address, size, type);
}
// Recorded before the lock is taken, so an uncontended entry counts just like one that has to
// wait. The figure is the number of attempts to lock, not of waits.
void WINAPI countedEnterCriticalSection(LPCRITICAL_SECTION section) {
    recordRtCall(RtCallKind::Lock, "EnterCriticalSection");
    real.enterCriticalSection(section);
}
void WINAPI countedAcquireSrwExclusive(PSRWLOCK lock) {
    recordRtCall(RtCallKind::Lock, "AcquireSRWLockExclusive");
    real.acquireSrwExclusive(lock);
}
void WINAPI countedAcquireSrwShared(PSRWLOCK lock) {
    recordRtCall(RtCallKind::Lock, "AcquireSRWLockShared");
    real.acquireSrwShared(lock);
}
// Counts as a lock whatever the object is and however long the timeout, so a poll with 0
// milliseconds counts as well.
DWORD WINAPI countedWaitForSingleObject(HANDLE object, DWORD milliseconds) {
    recordRtCall(RtCallKind::Lock, "WaitForSingleObject");
    return real.waitForSingleObject(object, milliseconds);
}
DWORD WINAPI countedWaitForSingleObjectEx(HANDLE object, DWORD milliseconds, BOOL alertable) {
    recordRtCall(RtCallKind::Lock, "WaitForSingleObjectEx");
    return real.waitForSingleObjectEx(object, milliseconds, alertable);
}
// One call is one lock, no matter how many objects it waits for.
DWORD WINAPI countedWaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL all,
                                           DWORD milliseconds) {
    recordRtCall(RtCallKind::Lock, "WaitForMultipleObjects");
    return real.waitForMultipleObjects(count, objects, all, milliseconds);
}
// Goes into the locks figure, next to the other waits, and not into the blocking one.
BOOL WINAPI countedSleepConditionCs(PCONDITION_VARIABLE condition, PCRITICAL_SECTION section,
                                    DWORD milliseconds) {
    recordRtCall(RtCallKind::Lock, "SleepConditionVariableCS");
    return real.sleepConditionCs(condition, section, milliseconds);
}
BOOL WINAPI countedSleepConditionSrw(PCONDITION_VARIABLE condition, PSRWLOCK lock,
                                     DWORD milliseconds, ULONG flags) {
    recordRtCall(RtCallKind::Lock, "SleepConditionVariableSRW");
    return real.sleepConditionSrw(condition, lock, milliseconds, flags);
}
// The C runtime's own lock around its shared state (stdio, locale, ...).
void countedCrtLock(int which) {
    recordRtCall(RtCallKind::Lock, "_lock");
    real.crtLock(which);
}

// Counts calls, not bytes: three writes of one byte give 3, one write of a megabyte gives 1.
BOOL WINAPI countedWriteFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                             LPOVERLAPPED overlapped) {
    recordRtCall(RtCallKind::Io, "WriteFile");
    return real.writeFile(file, data, size, written, overlapped);
}
BOOL WINAPI countedWriteConsoleA(HANDLE console, const void* data, DWORD size, LPDWORD written,
                                 LPVOID reserved) {
    recordRtCall(RtCallKind::Io, "WriteConsoleA");
    return real.writeConsoleA(console, data, size, written, reserved);
}
BOOL WINAPI countedWriteConsoleW(HANDLE console, const void* data, DWORD size, LPDWORD written,
                                 LPVOID reserved) {
    recordRtCall(RtCallKind::Io, "WriteConsoleW");
    return real.writeConsoleW(console, data, size, written, reserved);
}
// The duration is not looked at, so Sleep(0) counts as a blocking call too.
void WINAPI countedSleep(DWORD milliseconds) {
    recordRtCall(RtCallKind::Blocking, "Sleep");
    real.sleep(milliseconds);
}
DWORD WINAPI countedSleepEx(DWORD milliseconds, BOOL alertable) {
    recordRtCall(RtCallKind::Blocking, "SleepEx");
    return real.sleepEx(milliseconds, alertable);
}
// Counted when the plug-in calls it, whether or not the stream's buffer is written out at that
// moment.
std::size_t countedFwrite(const void* data, std::size_t size, std::size_t count, FILE* file) {
    recordRtCall(RtCallKind::Io, "fwrite");
    return real.fwrite(data, size, count, file);
}
int countedFputs(const char* text, FILE* file) {
    recordRtCall(RtCallKind::Io, "fputs");
    return real.fputs(text, file);
}
int countedPuts(const char* text) {
    recordRtCall(RtCallKind::Io, "puts");
    return real.puts(text);
}
int countedWrite(int fd, const void* data, unsigned size) {
    recordRtCall(RtCallKind::Io, "_write");
    return real.write(fd, data, size);
}

// Ties an import name to the function that replaces it and to the place where the replaced address
// is kept.
struct Hook {
    const char* name;
    void* counting;
    // Points at a member of the global real, so storing through it is what makes the matching
    // counting function callable.
    void** real;
    // Functions that take memory: at least one of them must be found for the counting to mean
    // anything.
    bool heap;
};

// Function is deduced from both the counting function and the slot, so a pair with different
// signatures or calling conventions does not compile. This is the last point where the types are
// checked, since the casts to void* drop them.
template <class Function>
Hook hook(const char* name, Function counting, Function& realSlot, bool heap) {
    return {name, reinterpret_cast<void*>(counting), reinterpret_cast<void**>(&realSlot), heap};
}

// Finds the entry for an import name, or null if that function is not counted. The comparison is
// exact and case-sensitive, so "malloc" matches but "_malloc_base" does not. A new counted
// function needs a member in RealFunctions, a counting function and a row here.
const Hook* findHook(const char* name) {
    // Built once, on the first call. The rows hold addresses of members of real, not their values,
    // so it does not matter that those are still null at that time, and the returned pointers stay
    // valid.
    static const Hook kHooks[] = {
        hook("malloc", &countedMalloc, real.malloc, true),
        hook("calloc", &countedCalloc, real.calloc, true),
        hook("realloc", &countedRealloc, real.realloc, true),
        hook("free", &countedFree, real.free, true),
        hook("_strdup", &countedStrdup, real.strdup, true),
        hook("_aligned_malloc", &countedAlignedMalloc, real.alignedMalloc, true),
        hook("_aligned_realloc", &countedAlignedRealloc, real.alignedRealloc, true),
        hook("_aligned_free", &countedAlignedFree, real.alignedFree, true),
        hook("HeapAlloc", &countedHeapAlloc, real.heapAlloc, true),
        hook("HeapReAlloc", &countedHeapReAlloc, real.heapReAlloc, true),
        hook("HeapFree", &countedHeapFree, real.heapFree, true),
        hook("VirtualAlloc", &countedVirtualAlloc, real.virtualAlloc, true),
        hook("VirtualFree", &countedVirtualFree, real.virtualFree, true),
        hook("EnterCriticalSection", &countedEnterCriticalSection, real.enterCriticalSection,
             false),
        hook("AcquireSRWLockExclusive", &countedAcquireSrwExclusive, real.acquireSrwExclusive,
             false),
        hook("AcquireSRWLockShared", &countedAcquireSrwShared, real.acquireSrwShared, false),
        hook("WaitForSingleObject", &countedWaitForSingleObject, real.waitForSingleObject, false),
        hook("WaitForSingleObjectEx", &countedWaitForSingleObjectEx, real.waitForSingleObjectEx,
             false),
        hook("WaitForMultipleObjects", &countedWaitForMultipleObjects, real.waitForMultipleObjects,
             false),
        hook("SleepConditionVariableCS", &countedSleepConditionCs, real.sleepConditionCs, false),
        hook("SleepConditionVariableSRW", &countedSleepConditionSrw, real.sleepConditionSrw, false),
        hook("_lock", &countedCrtLock, real.crtLock, false),
        hook("WriteFile", &countedWriteFile, real.writeFile, false),
        hook("WriteConsoleA", &countedWriteConsoleA, real.writeConsoleA, false),
        hook("WriteConsoleW", &countedWriteConsoleW, real.writeConsoleW, false),
        hook("Sleep", &countedSleep, real.sleep, false),
        hook("SleepEx", &countedSleepEx, real.sleepEx, false),
        hook("fwrite", &countedFwrite, real.fwrite, false),
        hook("fputs", &countedFputs, real.fputs, false),
        hook("puts", &countedPuts, real.puts, false),
        hook("_write", &countedWrite, real.write, false),
    };
    for (const Hook& candidate : kHooks) {
        if (std::strcmp(candidate.name, name) == 0) {
            return &candidate;
        }
    }
    return nullptr;
}

// Replaces one import table entry. The page may be read-only, so it is made writable for the store
// and then given its former protection back. False means that the slot was not changed.
bool writeSlot(void** slot, void* value) {
    DWORD previous = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous)) {
        return false;
    }
    *slot = value;
    // The last argument may not be null or the call fails, so previous is reused to take the value
    // nobody needs. The result is not checked because the new address is already in place.
    VirtualProtect(slot, sizeof *slot, previous, &previous);
    return true;
}

// Patches the known functions among the module's imports by name. Returns how many memory
// functions now count, or -1 with a reason when the module cannot be read.
int patchImports(HMODULE module, std::string& reason) {
    // A module handle is the address the image is loaded at, and the offsets in its headers are
    // relative to that address.
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) {
        reason = "the plug-in's module has no DOS header";
        return -1;
    }
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    // IMAGE_NT_HEADERS has the layout of this program's own bitness. With another Magic the data
    // directory would lie at a different offset, so nothing beyond this may be read until the
    // check has passed.
    if (nt->Signature != IMAGE_NT_SIGNATURE ||
        nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC) {
        reason = "the plug-in's module is no 64-bit PE image";
        return -1;
    }
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // A module without imports is readable, so this is not an error here; prepareRtProbe() turns
    // the 0 into its own message.
    if (imports.VirtualAddress == 0) {
        return 0;
    }
    int heapFunctions = 0;
    // One descriptor for each imported DLL; the array has no length and ends with an entry whose
    // Name is 0.
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        // Without the names (a bound table) there is nothing to match.
        if (entry->OriginalFirstThunk == 0) {
            continue;
        }
        // Two parallel arrays: names still holds what was linked, while the loader has overwritten
        // slots with the addresses it found. They must advance together, since the name at index 3
        // belongs to the address at index 3.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal carries a number in place of the offset of a name, so following
            // it as an offset would read from a wrong address.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            const Hook* found = findHook(reinterpret_cast<const char*>(byName->Name));
            if (found == nullptr) {
                continue;
            }
            auto** slot = reinterpret_cast<void**>(&slots->u1.Function);
            // The slot already holds the counting function if this module was prepared before.
            // Storing that as the real function would make it call itself forever, so the slot is
            // left as it is and only counted below.
            if (*slot != found->counting) {
                // One real function per name: a second runtime's function of the same name
                // (another C runtime DLL) is left alone rather than called through the wrong one.
                if (*found->real == nullptr) {
                    *found->real = *slot;
                } else if (*found->real != *slot) {
                    continue;
                }
                if (!writeSlot(slot, found->counting)) {
                    continue;
                }
            }
            // Reached only for slots that now lead to a counting function, whether patched now or
            // earlier. A module importing malloc, free and Sleep gives 2, and gives 2 again when
            // it is prepared a second time.
            heapFunctions += found->heap ? 1 : 0;
        }
    }
    return heapFunctions;
}

}  // namespace

// Uses the address of the effect's dispatcher to find the module it lies in, then patches that
// module's imports. The patches stay in place afterwards; outside an RtWatch the counting
// functions merely pass calls on, as recordRtCall() then returns early.
std::string prepareRtProbe(const AEffect* effect) {
    if (effect == nullptr || effect->dispatcher == nullptr) {
        return "the plug-in gave no dispatcher to find its module by";
    }
    HMODULE module = nullptr;
    // With the first flag the second argument is taken as an address inside the module, not as a
    // name. The other flag leaves the reference count alone, so there is no handle to release, and
    // also nothing here that keeps the module loaded.
    if (!GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(effect->dispatcher), &module)) {
        return "the module of the plug-in's dispatcher cannot be found";
    }
    // A null name gives the module of the running executable. Patching that one would count the
    // validator's own calls as the plug-in's.
    if (module == GetModuleHandleA(nullptr)) {
        return "the plug-in's dispatcher lies in this program, not in a plug-in module";
    }
    std::string reason;
    const int heapFunctions = patchImports(module, reason);
    if (heapFunctions < 0) {
        return reason;
    }
    // Without a single heap import, a result of 0 allocations would say nothing about the plug-in,
    // so this is reported as a reason even if lock or I/O functions were patched.
    if (heapFunctions == 0) {
        return "the plug-in imports none of the heap functions this program counts (its C "
               "runtime may be linked in)";
    }
    return {};
}

}  // namespace orvanta::validate
