// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What a host does to save and reload a project: VST without chunks reads every parameter with
// getParameter and later gives the values to a new instance; LV2 saves the instance's state
// (its port values and whatever the plug-in keeps through the state extension) and restores it
// into a new instance. The new instance must show the same texts (LV2: port values) and play
// the same MIDI the same way: sample for sample, or, for an instrument with randomness of its
// own, alike by level and spectrum.
#include <algorithm>
#include <cmath>

#ifndef _WIN32
#include "host/lv2/lv2_instance.h"
#endif
#include "tools/validate/checks.h"
#include "tools/validate/float_text.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/plugin_driver.h"
#include "tools/validate/sound_comparison.h"

namespace orvanta::validate {
namespace {

constexpr int kBlock = 256;
// Values that went through the normalized form may move a real value by a rounding step, which
// must not be audible: the restored sound stays within -80 dB of the stored one's peak
// (kSampleTolerance).

}  // namespace

CheckOutcome checkStoreRestore(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    Rng rng = makeRng(options.seed, "store-restore");
    auto stored = Driver::create(library, error);
    auto restored = stored ? Driver::create(library, error) : nullptr;
    if (restored == nullptr) {
        return fail(error);
    }
    const int numParams = stored->numParams();
    setParameters(*stored, randomSaneValues(rng, numParams));

    std::vector<float> saved(static_cast<std::size_t>(numParams));
    std::string state;
#ifndef _WIN32
    if (host::Lv2Instance* lv2 = stored->lv2()) {
        error.clear();
        state = lv2->saveState(error);
        if (!error.empty()) {
            return fail("saving the state: " + error);
        }
    }
#endif
    for (int i = 0; i < numParams && stored->vst() != nullptr; ++i) {
        const float value = stored->instance().getParameter(i);
        if (!std::isfinite(value)) {
            return fail("getParameter(" + std::to_string(i) + ") gives " +
                        floatText(value, kExactDigits));
        }
        saved[static_cast<std::size_t>(i)] = value;
    }
    // What a host does when it opens the project again.
    const auto restore = [&](Driver& driver) -> std::string {
#ifndef _WIN32
        if (host::Lv2Instance* lv2 = driver.lv2()) {
            std::string why;
            return lv2->restoreState(state, why) ? std::string() : "restoring the state: " + why;
        }
#endif
        setParameters(driver, saved);
        return {};
    };
    if (std::string problem = restore(*restored); !problem.empty()) {
        return fail(problem);
    }
    for (int i = 0; i < numParams; ++i) {
        const std::string before = stored->instance().parameterDisplay(i);
        const std::string after = restored->instance().parameterDisplay(i);
        if (before != after) {
            return fail("parameter " + std::to_string(i) + " (" +
                        stored->instance().parameterName(i) + ") shows '" + after +
                        "' after restoring " +
                        (stored->vst() != nullptr
                             ? floatText(saved[static_cast<std::size_t>(i)], kExactDigits)
                             : std::string("the state")) +
                        ", '" + before + "' before");
        }
    }

    // The notes of the comparison, the same for every instance that plays them.
    NoteSource notes(4);
    const int blocks = options.quick ? 100 : 400;
    std::vector<std::vector<host::MidiMessage>> plan;
    for (int b = 0; b < blocks; ++b) {
        plan.push_back(notes.nextBlock(rng, kBlock, b == 0 ? 2.0 : 0.3));
    }
    Recording first;
    Recording second;
    stored->record(&first);
    restored->record(&second);
    for (const auto& messages : plan) {
        for (Driver* driver : {stored.get(), restored.get()}) {
            driver->send(messages);
            if (std::string problem = driver->renderBlock(kBlock); !problem.empty()) {
                return fail(problem);
            }
        }
    }
    const SampleDifference difference = compareSamples(first, second);
    if (!difference.differs) {
        return pass();
    }
    // Before blaming the restore: do two fresh instances given the stored values play alike?
    const FreshPair fresh = compareFreshInstances(
        [&]() -> Recording {
            Recording recording;
            auto driver = Driver::create(library, error);
            if (driver == nullptr || !restore(*driver).empty()) {
                return recording;
            }
            driver->record(&recording);
            for (const auto& messages : plan) {
                driver->send(messages);
                if (!driver->renderBlock(kBlock).empty()) {
                    break;
                }
            }
            return recording;
        },
        44100.0);
    if (fresh.deterministic) {
        return fail("the restored instance plays differently: output " +
                    std::to_string(difference.channel) + " frame " +
                    std::to_string(difference.frame) + " differs by " +
                    floatText(static_cast<float>(difference.worst), kExactDigits) + " (peak " +
                    floatText(static_cast<float>(difference.peak), kExactDigits) + ")");
    }
    if (const double distance = soundDistance(first, second, 44100.0);
        distance > fresh.tolerance()) {
        return fail("the restored instance plays differently: " + decibelText(distance) +
                    " apart by level and spectrum, two fresh instances " +
                    decibelText(fresh.distance) + " (the instrument is not deterministic)");
    }
    return pass(nonDeterministicNote(fresh));
}

}  // namespace orvanta::validate
