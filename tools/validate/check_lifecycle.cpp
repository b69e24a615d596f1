// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Creating and closing instances over and over, and many instances side by side: each must
// sound exactly as it does alone, so no instance shares state with another. An instance with
// randomness of its own (two fresh ones play different samples) must sound alike by level and
// spectrum instead. Instances that draw from the C library's one random generator would take
// turns on it side by side: each is given a generator of its own, and the sharing is named in a
// note.
#include <algorithm>
#include <cstdio>

#include "tools/validate/checks.h"
#include "tools/validate/float_text.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/plugin_driver.h"
#include "tools/validate/random_streams.h"
#include "tools/validate/sound_comparison.h"

namespace orvanta::validate {
namespace {

constexpr int kCycles = 200;
constexpr int kInstances = 64;
constexpr int kBlock = 256;

struct Plan {
    std::vector<float> values;
    std::vector<std::vector<host::MidiMessage>> blocks;
};

Plan makePlan(Rng& rng, int numParams, int blocks) {
    Plan plan{randomSaneValues(rng, numParams), {}};
    NoteSource notes(4);
    for (int b = 0; b < blocks; ++b) {
        // A note in the first block, so every instance sounds from the start.
        plan.blocks.push_back(notes.nextBlock(rng, kBlock, b == 0 ? 2.0 : 0.3));
    }
    return plan;
}

// Empty when both recordings hold the same samples (within -80 dB of the peak).
std::string firstDifference(const Recording& together, const Recording& alone) {
    if (together.size() != alone.size()) {
        return "it has " + std::to_string(together.size()) + " output channels, alone " +
               std::to_string(alone.size());
    }
    const SampleDifference difference = compareSamples(together, alone);
    if (!difference.differs) {
        return {};
    }
    return "output " + std::to_string(difference.channel) + " frame " +
           std::to_string(difference.frame) + " is " + floatText(difference.a, kExactDigits) +
           ", alone " + floatText(difference.b, kExactDigits);
}

CheckOutcome playPlan(Driver& driver, const Plan& plan, int block, std::string& problem) {
    const auto& messages = plan.blocks[static_cast<std::size_t>(block)];
    driver.send(messages);
    problem = driver.renderBlock(kBlock);
    return problem.empty() ? pass() : fail(problem);
}

}  // namespace

CheckOutcome checkLifecycle(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    Rng rng = makeRng(options.seed, "lifecycle");

    for (int cycle = 0; cycle < kCycles; ++cycle) {
        auto driver = Driver::create(library, error);
        if (driver == nullptr) {
            return fail("creation " + std::to_string(cycle + 1) + " of " + std::to_string(kCycles) +
                        " failed: " + error);
        }
        const host::MidiMessage on = host::noteOn(60, 100);
        driver->send({&on, 1});
        if (std::string problem = driver->renderBlock(kBlock); !problem.empty()) {
            return fail("instance " + std::to_string(cycle + 1) + ": " + problem);
        }
    }

    // Also when quick: level and spectrum of shorter renders vary too much from one fresh
    // instance to the next to compare instruments with randomness of their own.
    const int blocks = 64;
    // Instance k draws from stream k, side by side and alone.
    const auto streamOf = [](int k) { return RandomStream(static_cast<std::uint64_t>(k) + 1); };
    std::vector<RandomStream> streams;
    std::vector<std::unique_ptr<Driver>> drivers;
    std::vector<Plan> plans;
    std::vector<Recording> together(kInstances);
    const std::uint64_t drawsBefore = sharedRandomDraws();
    for (int k = 0; k < kInstances; ++k) {
        streams.push_back(streamOf(k));
        RandomStreamScope own(streams.back());
        auto driver = Driver::create(library, error);
        if (driver == nullptr) {
            return fail("instance " + std::to_string(k + 1) + " of " + std::to_string(kInstances) +
                        " alive at once: " + error);
        }
        plans.push_back(makePlan(rng, driver->numParams(), blocks));
        setParameters(*driver, plans.back().values);
        driver->record(&together[static_cast<std::size_t>(k)]);
        drivers.push_back(std::move(driver));
    }
    // Block by block, every instance in turn, as a host plays many tracks.
    for (int b = 0; b < blocks; ++b) {
        for (int k = 0; k < kInstances; ++k) {
            std::string problem;
            const auto index = static_cast<std::size_t>(k);
            RandomStreamScope own(streams[index]);
            if (!playPlan(*drivers[index], plans[index], b, problem).passed) {
                return fail("instance " + std::to_string(k + 1) + " of " +
                            std::to_string(kInstances) + ": " + problem);
            }
        }
    }
    const bool drawsSharedRandom = sharedRandomDraws() > drawsBefore;
    drivers.clear();

    // A fresh instance of plan k, alone, with its generator from the start.
    const auto renderAlone = [&](int k, Recording& alone) -> std::string {
        RandomStream stream = streamOf(k);
        RandomStreamScope own(stream);
        auto driver = Driver::create(library, error);
        if (driver == nullptr) {
            return error;
        }
        const Plan& plan = plans[static_cast<std::size_t>(k)];
        setParameters(*driver, plan.values);
        driver->record(&alone);
        for (int b = 0; b < blocks; ++b) {
            std::string problem;
            if (!playPlan(*driver, plan, b, problem).passed) {
                return problem;
            }
        }
        return {};
    };

    bool randomOfItsOwn = false;
    double widestFreshDistance = 0.0;
    for (int k = 0; k < kInstances; ++k) {
        const auto index = static_cast<std::size_t>(k);
        const std::string which =
            "instance " + std::to_string(k + 1) + " of " + std::to_string(kInstances);
        Recording alone;
        if (std::string problem = renderAlone(k, alone); !problem.empty()) {
            return fail("instance " + std::to_string(k + 1) + " alone: " + problem);
        }
        const std::string difference = firstDifference(together[index], alone);
        if (difference.empty()) {
            continue;
        }
        // More fresh instances tell randomness of its own from state shared with others.
        Recording again;
        if (std::string problem = renderAlone(k, again); !problem.empty()) {
            return fail("instance " + std::to_string(k + 1) + " alone: " + problem);
        }
        if (!compareSamples(alone, again).differs) {
            return fail(which + " does not sound as it does alone: " + difference);
        }
        // How far fresh instances spread: the widest of three.
        Recording third;
        if (std::string problem = renderAlone(k, third); !problem.empty()) {
            return fail("instance " + std::to_string(k + 1) + " alone: " + problem);
        }
        const FreshPair fresh{false, std::max({soundDistance(alone, again, 44100.0),
                                               soundDistance(alone, third, 44100.0),
                                               soundDistance(again, third, 44100.0)})};
        if (const double distance = soundDistance(together[index], alone, 44100.0);
            distance > fresh.tolerance()) {
            return fail(which + " does not sound as it does alone: " + decibelText(distance) +
                        " apart by level and spectrum, fresh instances up to " +
                        decibelText(fresh.distance) +
                        " (fresh instances differ from one another too: randomness of its own, "
                        "or state that outlives an instance)");
        }
        randomOfItsOwn = true;
        widestFreshDistance = std::max(widestFreshDistance, fresh.distance);
    }

    std::string note;
    if (randomOfItsOwn) {
        note = nonDeterministicNote(FreshPair{false, widestFreshDistance});
    }
    if (drawsSharedRandom) {
        note += std::string(note.empty() ? "note: " : "; ") +
                "the instrument draws from the C library's random generator (rand), which all "
                "its instances in a process share; each instance was given one of its own";
    }
    return note.empty() ? pass() : pass(note);
}

}  // namespace orvanta::validate
