#include "tools/validate/rt_probe.h"

#include <pthread.h>

#include <cstdlib>

namespace orvanta::validate {
namespace {

struct ThreadProbe {
    bool watching;
    int paused;
    RtCounts counts;
};

// Plain data, so reading it from inside malloc needs no initialisation of its own.
constinit thread_local ThreadProbe probe{};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerOwnsMalloc = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerOwnsMalloc = true;
#else
constexpr bool kSanitizerOwnsMalloc = false;
#endif
#else
constexpr bool kSanitizerOwnsMalloc = false;
#endif

}  // namespace

RtCounts& RtCounts::operator+=(const RtCounts& other) {
    allocations += other.allocations;
    deallocations += other.deallocations;
    locks += other.locks;
    if (firstCall == nullptr) {
        firstCall = other.firstCall;
    }
    return *this;
}

std::string describe(const RtCounts& counts) {
    std::string text = std::to_string(counts.allocations) + " allocations, " +
                       std::to_string(counts.deallocations) + " deallocations, " +
                       std::to_string(counts.locks) + " locks";
    if (counts.firstCall != nullptr) {
        text += std::string(" (first: ") + counts.firstCall + ")";
    }
    return text;
}

RtWatch::RtWatch() {
    probe.counts = {};
    probe.paused = 0;
    probe.watching = true;
}

RtWatch::~RtWatch() {
    probe.watching = false;
}

RtCounts RtWatch::counts() const {
    return probe.counts;
}

RtPause::RtPause() {
    ++probe.paused;
}

RtPause::~RtPause() {
    --probe.paused;
}

void pauseForHostCall(bool entering) {
    probe.paused += entering ? 1 : -1;
}

std::string rtProbeUnavailableReason() {
    if (kSanitizerOwnsMalloc) {
        return "the sanitizer of this build replaces malloc";
    }
    // Through volatile pointers, so the compiler cannot drop the pair.
    void* (*volatile allocate)(std::size_t) = &std::malloc;
    void (*volatile release)(void*) = &std::free;
    int (*volatile lock)(pthread_mutex_t*) = &pthread_mutex_lock;
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    const RtCounts seen = watchCalls([&] {
        release(allocate(16));
        lock(&mutex);
    });
    pthread_mutex_unlock(&mutex);
    if (seen.allocations == 0 || seen.deallocations == 0) {
        return "this program does not interpose malloc";
    }
    if (seen.locks == 0) {
        return "this program does not interpose pthread_mutex_lock";
    }
    return {};
}

namespace detail {

void recordRtCall(RtCallKind kind, const char* name) noexcept {
    ThreadProbe& self = probe;
    if (!self.watching || self.paused > 0) {
        return;
    }
    switch (kind) {
        case RtCallKind::Allocation:
            ++self.counts.allocations;
            break;
        case RtCallKind::Deallocation:
            ++self.counts.deallocations;
            break;
        case RtCallKind::Lock:
            ++self.counts.locks;
            break;
    }
    if (self.counts.firstCall == nullptr) {
        self.counts.firstCall = name;
    }
}

}  // namespace detail
}  // namespace orvanta::validate
