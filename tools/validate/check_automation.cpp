// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Every parameter changed every block, from the audio thread and from a second thread at the same
// time, values outside 0..1 included: the output stays finite, and once sane values return the
// instance plays like a fresh one. Then each bad value alone, one parameter at a time, with the
// same demand. NaN and infinity are outside the VST 2.4 contract: output that is not finite
// while such a value is set is a warning there, not a failure; not recovering from it still
// fails. An LV2 host writes port values between runs only, so the second thread is VST's alone,
// and a port value that is not finite must still give finite output.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>
#include <thread>

#include "tools/validate/background_loop.h"
#include "tools/validate/checks.h"
#include "tools/validate/float_text.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/note_probe.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

constexpr int kBlock = 256;

// A value a careless host sends; NaN and infinity only when nonFinite.
float abusiveValue(Rng& rng, bool nonFinite) {
    for (;;) {
        const float value = randomParameterValue(rng, false);
        if (nonFinite || std::isfinite(value)) {
            return value;
        }
    }
}

bool outputNotFinite(Driver& driver) {
    return driver.buffers().lastFault() == BlockBuffers::Fault::NonFinite;
}

// The warnings of one run of the check: the first is reported, the others counted.
struct Warnings {
    std::string first;
    int count = 0;
    void add(const std::string& text) {
        if (count++ == 0) {
            first = text;
        }
    }
    std::string text() const {
        return first + (count > 1 ? " (and " + std::to_string(count - 1) + " more like it)" : "") +
               "; NaN and infinity are outside the VST 2.4 contract";
    }
};

// A short chord, sent while one parameter holds `bad` (unless null), released once it is sane
// again; then the probe note.
NoteLevels playAfterOneValue(Driver& driver, int index, const float* bad, float sane,
                             std::string& problem) {
    static const std::uint8_t kChord[] = {48, 60, 67};
    if (bad != nullptr) {
        driver.instance().setParameter(index, *bad);
    }
    std::vector<host::MidiMessage> messages;
    for (std::uint8_t note : kChord) {
        messages.push_back(host::noteOn(note, 100));
    }
    driver.send(messages);
    problem = driver.render(static_cast<long>(driver.sampleRate() / 10), kBlock);
    if (!problem.empty()) {
        return {};
    }
    driver.instance().setParameter(index, sane);
    for (host::MidiMessage& message : messages) {
        message = host::noteOff(message.data1);
    }
    driver.send(messages);
    return probeNote(driver, {3.0, 0.3, 1.5}, problem);
}

// Each bad value alone, on one parameter at a time: once the value is sane again and the notes
// it touched are released, the instance must play as a fresh one does.
std::string checkSingleValues(Driver& driver, Driver& fresh, const std::vector<float>& sane,
                              Rng& rng, bool quick, bool nonFiniteWarns, Warnings& warnings) {
    static const float kFew[] = {-1.0f, 2.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()};
    static const float kAll[] = {-1.0f,
                                 2.0f,
                                 1e30f,
                                 -1e30f,
                                 std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
    const std::span<const float> values = quick ? std::span<const float>(kFew) : kAll;
    // Plug-ins with very many parameters get a random selection of them.
    constexpr std::size_t kMaxParams = 64;
    std::vector<int> indexes(sane.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    std::shuffle(indexes.begin(), indexes.end(), rng);
    indexes.resize(std::min(indexes.size(), kMaxParams));
    std::sort(indexes.begin(), indexes.end());

    std::string problem;
    const NoteLevels reference =
        playAfterOneValue(fresh, 0, nullptr, sane.empty() ? 0 : sane[0], problem);
    if (!problem.empty()) {
        return "a fresh instance: " + problem;
    }
    for (int index : indexes) {
        for (float bad : values) {
            const float restored = sane[static_cast<std::size_t>(index)];
            const std::string what = "parameter " + std::to_string(index) + " (" +
                                     driver.instance().parameterName(index) + ") at " +
                                     floatText(bad, kShortDigits);
            noteProgress("with " + what);
            const NoteLevels levels = playAfterOneValue(driver, index, &bad, restored, problem);
            if (!problem.empty()) {
                if (std::isfinite(bad) || !outputNotFinite(driver) || !nonFiniteWarns) {
                    return what + ": " + problem;
                }
                warnings.add("with " + what + ", " + problem);
                // What matters now is that it recovers: play the probe note once more.
                driver.instance().setParameter(index, restored);
                driver.send(panicMessages());
                const NoteLevels after = probeNote(driver, {3.0, 0.3, 1.5}, problem);
                if (!problem.empty()) {
                    return "after " + what + " and back to " + floatText(restored, kShortDigits) +
                           ": " + problem;
                }
                if (std::string difference = compareWithFresh(after, reference);
                    !difference.empty()) {
                    return "after " + what + " and back to " + floatText(restored, kShortDigits) +
                           ", " + difference;
                }
                continue;
            }
            if (std::string difference = compareWithFresh(levels, reference); !difference.empty()) {
                return "after " + what + " and back to " + floatText(restored, kShortDigits) +
                       ", " + difference;
            }
        }
    }
    return {};
}

}  // namespace

CheckOutcome checkAutomation(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    Rng rng = makeRng(options.seed, "automation");
    auto driver = Driver::create(library, error);
    auto fresh = driver ? Driver::create(library, error) : nullptr;
    if (fresh == nullptr) {
        return fail(error);
    }
    const int numParams = driver->numParams();
    // The sane values to return to: what the plug-in starts with.
    std::vector<float> sane(static_cast<std::size_t>(numParams));
    for (int i = 0; i < numParams; ++i) {
        const float value = driver->instance().getParameter(i);
        sane[static_cast<std::size_t>(i)] = std::isfinite(value) ? value : 0.5f;
    }

    const bool nonFiniteWarns = driver->format() == PluginFormat::Vst;
    const bool secondThread = driver->instance().parametersFromAnyThread();
    const double seconds = options.quick ? 1.5 : 10.0;
    const int blocks = static_cast<int>(seconds * driver->sampleRate() / kBlock);
    NoteSource notes;
    std::string problem;
    Warnings warnings;
    {
        // A second thread changes random parameters to random values all along. The first half
        // of the blocks gets finite values only, the second half NaN and infinity too.
        std::atomic<bool> nonFinite{false};
        BackgroundLoop second([&instance = driver->instance(), numParams, &nonFinite, secondThread,
                               secondRng = makeRng(options.seed, "second")]() mutable {
            if (numParams > 0 && secondThread) {
                instance.setParameter(randomInt(secondRng, 0, numParams - 1),
                                      abusiveValue(secondRng, nonFinite.load()));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        });
        noteProgress("in the random automation with finite values");
        for (int b = 0; b < blocks && problem.empty(); ++b) {
            const bool anyValue = b >= blocks / 2;
            if (anyValue && !nonFinite.load()) {
                noteProgress("in the random automation with NaN and infinite values");
            }
            nonFinite.store(anyValue);
            for (int i = 0; i < numParams; ++i) {
                driver->instance().setParameter(i, abusiveValue(rng, anyValue));
            }
            driver->send(notes.nextBlock(rng, kBlock, 0.5));
            problem = driver->renderBlock(kBlock);
            if (!problem.empty() && anyValue && outputNotFinite(*driver) && nonFiniteWarns) {
                warnings.add("with NaN and infinite values in the random automation, block " +
                             std::to_string(b + 1) + ": " + problem);
                problem.clear();
                break;
            }
            if (!problem.empty()) {
                problem =
                    "block " + std::to_string(b + 1) + ": " + problem + " (random automation" +
                    (anyValue ? ", NaN and infinity among the values" : ", finite values") + ")";
            }
        }
    }
    if (!problem.empty()) {
        return fail(problem);
    }

    // Sane values again, every note released, and a note played as on a fresh instance.
    noteProgress("after sane values returned");
    setParameters(*driver, sane);
    setParameters(*fresh, sane);
    driver->send(notes.releaseAll());
    const auto panic = panicMessages();
    driver->send(panic);
    NoteProbeTiming timing;
    const NoteLevels levels = probeNote(*driver, timing, problem);
    if (!problem.empty()) {
        return fail("after sane values returned: " + problem);
    }
    const NoteLevels reference = probeNote(*fresh, timing, problem);
    if (!problem.empty()) {
        return fail("a fresh instance: " + problem);
    }
    if (std::string difference = compareWithFresh(levels, reference); !difference.empty()) {
        return fail("after sane values returned, " + difference);
    }

    auto freshAgain = Driver::create(library, error);
    if (freshAgain == nullptr) {
        return fail(error);
    }
    setParameters(*freshAgain, sane);
    if (std::string failure = checkSingleValues(*driver, *freshAgain, sane, rng, options.quick,
                                                nonFiniteWarns, warnings);
        !failure.empty()) {
        return fail(failure);
    }
    return warnings.count > 0 ? warn(warnings.text()) : pass();
}

}  // namespace orvanta::validate
