// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Events take effect on the frame their deltaFrames names: a note-on at frame D of a block must
// sound as the same note-on sent at the start of a block that begins D frames later. Both go to
// fresh instances at the same moment after their creation, so the instrument's own attack and
// latency cancel out; an instrument that puts every event at the block start plays D frames early.
#include <cmath>
#include <cstdlib>

#include "tools/validate/checks.h"
#include "tools/validate/no_sound.h"
#include "tools/validate/plugin_driver.h"
#include "tools/validate/sound_analysis.h"

namespace orvanta::validate {
namespace {

constexpr int kBlock = 512;
constexpr int kLeadBlocks = 2;
constexpr int kOffsets[] = {128, 384};
constexpr std::uint8_t kNote = 69;
// Where the onset is taken: this share of the note's peak in its first half second.
constexpr float kOnsetShare = 0.1f;
// How far two onsets may lie apart, for instruments whose notes vary a little.
constexpr long kToleranceFrames = 24;

// A fresh instance, the note-on at frame `offset` of the block after the lead-in, or (split)
// at frame 0 of a block that starts there. Returns the mixed-down recording.
std::vector<float> playNote(const std::shared_ptr<PluginSource>& library, int offset, bool split,
                            std::string& problem) {
    std::string error;
    auto driver = Driver::create(library, error);
    if (driver == nullptr) {
        problem = error;
        return {};
    }
    Recording recording;
    driver->record(&recording);
    problem = driver->render(kLeadBlocks * kBlock, kBlock);
    if (problem.empty() && split) {
        problem = driver->renderBlock(offset);
    }
    if (!problem.empty()) {
        return {};
    }
    const host::MidiMessage on = host::noteOn(kNote, 100, split ? 0 : offset);
    driver->send({&on, 1});
    problem = driver->render(static_cast<long>(driver->sampleRate() / 2), kBlock);
    const host::MidiMessage off = host::noteOff(kNote);
    driver->send({&off, 1});
    if (problem.empty()) {
        problem = driver->renderBlock(kBlock);
    }
    return mixDown(recording);
}

}  // namespace

CheckOutcome checkTiming(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    const std::size_t start = kLeadBlocks * kBlock;
    for (int offset : kOffsets) {
        std::string problem;
        const std::vector<float> reference = playNote(library, offset, true, problem);
        if (!problem.empty()) {
            return fail(problem);
        }
        const std::vector<float> inBlock = playNote(library, offset, false, problem);
        if (!problem.empty()) {
            return fail(problem);
        }
        const float peak = peakOf(reference, start, reference.size());
        if (peak <= 1e-5f) {
            return madeNoSound(library, "note " + std::to_string(kNote) +
                                            " makes no sound, so when a note starts cannot be "
                                            "measured");
        }
        const long expected = firstFrameAbove(reference, start, kOnsetShare * peak);
        const long seen = firstFrameAbove(inBlock, 0, kOnsetShare * peak);
        const long noteOn = static_cast<long>(start) + offset;
        if (seen < 0) {
            return fail("a note-on at deltaFrames " + std::to_string(offset) + " of a block of " +
                        std::to_string(kBlock) + " frames makes no sound");
        }
        if (std::labs(seen - expected) > kToleranceFrames) {
            const long early = expected - seen;
            std::string when =
                std::to_string(std::labs(early)) + " frames " + (early > 0 ? "early" : "late");
            if (std::labs(early - offset) <= kToleranceFrames) {
                when += ", at the start of its block: deltaFrames is ignored";
            }
            return fail("a note-on at deltaFrames " + std::to_string(offset) + " of a block of " +
                        std::to_string(kBlock) + " frames sounds " + when +
                        " (it starts at frame " + std::to_string(seen - noteOn) +
                        " from its note-on; sent at the start of a block, at frame " +
                        std::to_string(expected - noteOn) + ")");
        }
    }
    return pass();
}

}  // namespace orvanta::validate
