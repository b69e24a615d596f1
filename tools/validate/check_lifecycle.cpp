// Creating and closing instances over and over, and many instances side by side: each must
// sound exactly as it does alone, so no instance shares state with another. An instrument with
// randomness of its own (two fresh instances play different samples) must sound alike by level
// and spectrum instead.
#include "tools/validate/checks.h"
#include "tools/validate/float_text.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/plugin_driver.h"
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

    const int blocks = options.quick ? 16 : 64;
    std::vector<std::unique_ptr<Driver>> drivers;
    std::vector<Plan> plans;
    std::vector<Recording> together(kInstances);
    for (int k = 0; k < kInstances; ++k) {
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
            if (!playPlan(*drivers[index], plans[index], b, problem).passed) {
                return fail("instance " + std::to_string(k + 1) + " of " +
                            std::to_string(kInstances) + ": " + problem);
            }
        }
    }
    drivers.clear();

    // Two fresh instances of the first plan tell whether samples can be compared at all.
    const FreshPair fresh = compareFreshInstances(
        [&]() -> Recording {
            Recording recording;
            auto driver = Driver::create(library, error);
            if (driver == nullptr) {
                return recording;
            }
            setParameters(*driver, plans[0].values);
            driver->record(&recording);
            for (int b = 0; b < blocks; ++b) {
                std::string problem;
                if (!playPlan(*driver, plans[0], b, problem).passed) {
                    break;
                }
            }
            return recording;
        },
        44100.0);

    for (int k = 0; k < kInstances; ++k) {
        const auto index = static_cast<std::size_t>(k);
        auto driver = Driver::create(library, error);
        if (driver == nullptr) {
            return fail(error);
        }
        Recording alone;
        setParameters(*driver, plans[index].values);
        driver->record(&alone);
        for (int b = 0; b < blocks; ++b) {
            std::string problem;
            if (!playPlan(*driver, plans[index], b, problem).passed) {
                return fail("instance " + std::to_string(k + 1) + " alone: " + problem);
            }
        }
        const std::string which =
            "instance " + std::to_string(k + 1) + " of " + std::to_string(kInstances);
        if (fresh.deterministic) {
            if (std::string difference = firstDifference(together[index], alone);
                !difference.empty()) {
                return fail(which + " does not sound as it does alone: " + difference);
            }
            continue;
        }
        if (const double distance = soundDistance(together[index], alone, 44100.0);
            distance > fresh.tolerance()) {
            return fail(which + " does not sound as it does alone: " + decibelText(distance) +
                        " apart by level and spectrum, two fresh instances " +
                        decibelText(fresh.distance) + " (the instrument is not deterministic)");
        }
    }
    return fresh.deterministic ? pass() : pass(nonDeterministicNote(fresh));
}

}  // namespace orvanta::validate
