// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A released note's tail must not leave the plug-in computing on denormal numbers, which costs
// some CPUs a hundred times the time of normal ones: 30 s after the last note-off a block may
// take at most 1.5 times as long as a block of an instance that never played, and no output
// sample of those 30 s may be denormal (whoever computes with it next pays).
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/validate/checks.h"
#include "tools/validate/cpu_timer.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

constexpr int kBlock = 512;
constexpr int kBlocksPerSample = 4;
constexpr double kMaxRatio = 1.5;
constexpr unsigned kDenormalFlag = 0x0002;  // MXCSR: a denormal operand was seen
constexpr unsigned kExceptionFlags = 0x003F;

struct Timing {
    std::int64_t nanoseconds = 0;
    bool denormals = false;
    std::string problem;
};

// Times the plug-in's calls alone; the inspection of each block stays outside.
Timing timeBlocks(Driver& driver) {
    Timing timing;
    for (int b = 0; b < kBlocksPerSample && timing.problem.empty(); ++b) {
        BlockBuffers& buffers = driver.buffers();
        driver.prepareBlock(kBlock);
        _mm_setcsr(_mm_getcsr() & ~kExceptionFlags);
        const std::int64_t start = threadCpuNanoseconds();
        driver.runBlock(kBlock);
        timing.nanoseconds += threadCpuNanoseconds() - start;
        timing.denormals = timing.denormals || (_mm_getcsr() & kDenormalFlag) != 0;
        timing.problem = buffers.inspect(0.0f);
    }
    return timing;
}

std::int64_t median(std::vector<std::int64_t> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Renders the tail block by block; the first denormal output sample's time goes to denormalAt.
std::string renderTail(Driver& driver, long frames, std::string& denormalAt) {
    for (long done = 0; done < frames; done += kBlock) {
        if (std::string problem = driver.renderBlock(kBlock); !problem.empty()) {
            return problem;
        }
        for (int c = 0; c < driver.buffers().numOutputs() && denormalAt.empty(); ++c) {
            for (float sample : driver.buffers().output(c)) {
                if (std::fpclassify(sample) == FP_SUBNORMAL) {
                    char text[32];
                    std::snprintf(text, sizeof text, "%.2f s", done / driver.sampleRate());
                    denormalAt = text;
                    break;
                }
            }
        }
    }
    return {};
}

std::string ratioText(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    return text;
}

}  // namespace

CheckOutcome checkDenormals(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    auto idle = Driver::create(library, error);
    auto released = idle ? Driver::create(library, error) : nullptr;
    if (released == nullptr) {
        return fail(error);
    }
    const float rate = released->sampleRate();
    std::vector<host::MidiMessage> chord;
    for (std::uint8_t note : {36, 48, 55, 60, 64, 67, 72, 84}) {
        chord.push_back(host::noteOn(note, 110));
    }
    released->send(chord);
    if (std::string problem = released->render(static_cast<long>(rate), kBlock); !problem.empty()) {
        return fail(problem);
    }
    for (host::MidiMessage& message : chord) {
        message = host::noteOff(message.data1);
    }
    released->send(chord);
    std::string denormalAt;
    if (std::string problem = renderTail(*released, static_cast<long>(30 * rate), denormalAt);
        !problem.empty()) {
        return fail("in the 30 s after the note-offs: " + problem);
    }
    if (std::string problem = idle->render(static_cast<long>(rate), kBlock); !problem.empty()) {
        return fail(problem);
    }

    // Alternate between the two so that any slow phase of the machine hits both alike, take the
    // medians, and measure again before failing in case the machine was busy.
    const int samples = options.quick ? 48 : 200;
    double ratio = 0.0;
    bool denormalsAfterRelease = false;
    bool denormalsWhenIdle = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<std::int64_t> idleTimes;
        std::vector<std::int64_t> releasedTimes;
        for (int s = 0; s < samples; ++s) {
            const Timing quiet = timeBlocks(*idle);
            const Timing after = timeBlocks(*released);
            if (!quiet.problem.empty() || !after.problem.empty()) {
                return fail(quiet.problem.empty() ? after.problem : quiet.problem);
            }
            idleTimes.push_back(quiet.nanoseconds);
            releasedTimes.push_back(after.nanoseconds);
            denormalsWhenIdle = denormalsWhenIdle || quiet.denormals;
            denormalsAfterRelease = denormalsAfterRelease || after.denormals;
        }
        const double idleMedian = static_cast<double>(std::max<std::int64_t>(median(idleTimes), 1));
        ratio = static_cast<double>(median(releasedTimes)) / idleMedian;
        if (ratio <= kMaxRatio) {
            break;
        }
    }
    const bool sawDenormals = denormalsAfterRelease && !denormalsWhenIdle;
    // A denormal sample in the output is a fault on any CPU; the time is this CPU's.
    if (!denormalAt.empty()) {
        return fail("a denormal output sample " + denormalAt + " after the last note-off" +
                    (sawDenormals ? " (denormal operands seen; a block 30 s after it takes " +
                                        ratioText(ratio) + " times as long as an idle block)"
                                  : ""));
    }
    if (ratio > kMaxRatio) {
        return fail("a block 30 s after the last note-off takes " + ratioText(ratio) +
                    " times as long as an idle block" +
                    (sawDenormals ? " (denormal operands seen)" : ""));
    }
    if (sawDenormals) {
        return pass(
            "note: denormal operands seen 30 s after the last note-off; this CPU computes "
            "them at full speed, " +
            ratioText(ratio) + " times an idle block");
    }
    return pass();
}

}  // namespace orvanta::validate
