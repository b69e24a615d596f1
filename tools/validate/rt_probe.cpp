// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/rt_probe.h"

namespace orvanta::validate {
namespace {

// Per-thread state shared by RtWatch, RtPause and recordRtCall(). A call counts only while
// watching is true and paused is 0, so calls on other threads don't reach a watch.
struct ThreadProbe {
    bool watching;
    // A depth, not a flag, so pauses can nest: two of them make it 2, and counting resumes only
    // when both have ended.
    int paused;
    RtCounts counts;
};

// Plain data, so reading it from inside malloc needs no initialisation of its own.
constinit thread_local ThreadProbe probe{};

}  // namespace

RtCounts& RtCounts::operator+=(const RtCounts& other) {
    allocations += other.allocations;
    deallocations += other.deallocations;
    locks += other.locks;
    io += other.io;
    blocking += other.blocking;
    // The left side's name wins, so when results are added up in call order the sum names the
    // earliest counted call.
    if (firstCall == nullptr) {
        firstCall = other.firstCall;
    }
    return *this;
}

std::string describe(const RtCounts& counts) {
    std::string text = std::to_string(counts.allocations) + " allocations, " +
                       std::to_string(counts.deallocations) + " deallocations, " +
                       std::to_string(counts.locks) + " locks";
    if (counts.io > 0) {
        text += ", " + std::to_string(counts.io) + " I/O calls";
    }
    if (counts.blocking > 0) {
        text += ", " + std::to_string(counts.blocking) + " blocking calls";
    }
    if (counts.firstCall != nullptr) {
        text += std::string(" (first: ") + counts.firstCall + ")";
    }
    return text;
}

// The state belongs to the thread, not to this object: a second watch on the same thread would
// clear the counts of the first.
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

// Calls must come in pairs, true then false, or the depth stays off balance until the next RtWatch
// resets it.
void pauseForHostCall(bool entering) {
    probe.paused += entering ? 1 : -1;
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
        case RtCallKind::Io:
            ++self.counts.io;
            break;
        case RtCallKind::Blocking:
            ++self.counts.blocking;
            break;
    }
    // Only the pointer is kept, so name must outlive the counts; the counting functions pass
    // string literals.
    if (self.counts.firstCall == nullptr) {
        self.counts.firstCall = name;
    }
}

}  // namespace detail
}  // namespace orvanta::validate
