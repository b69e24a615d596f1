// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Every sample rate and block size a host may use, notes coming and going, with sample-rate
// changes and suspend/resume between blocks (LV2: deactivate and activate, and a new instance
// for a new rate): every sample finite, below 1000 in magnitude while the parameters are within
// 0..1, on exactly the channels the plug-in declares. Odd rates (44099 Hz) are among them.
#include <array>

#include "tools/validate/checks.h"
#include "tools/validate/float_text.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

constexpr std::array<float, 8> kSampleRates = {8000,  22050, 44100,  48000,
                                               88200, 96000, 192000, 44099};
constexpr std::array<int, 6> kBlockSizes = {0, 1, 7, 64, 512, 4096};
constexpr int kMaxBlock = 4096;
constexpr float kBound = 1000.0f;

std::string rateText(float rate) {
    return floatText(rate, kShortDigits) + " Hz";
}

// Plays blocks of one size for about `seconds`, notes on and off among them.
std::string playBlocks(Driver& driver, NoteSource& notes, Rng& rng, int blockSize, double seconds) {
    const double frames = seconds * driver.sampleRate();
    const int blocks = blockSize == 0 ? 16 : std::max(1, static_cast<int>(frames / blockSize));
    // About four note events per 2048 frames, whatever the block size.
    const double eventsPerBlock = blockSize == 0 ? 0.5 : blockSize * 4.0 / 2048.0;
    for (int b = 0; b < blocks; ++b) {
        driver.send(notes.nextBlock(rng, blockSize, eventsPerBlock));
        if (std::string problem = driver.renderBlock(blockSize, kBound); !problem.empty()) {
            return "block " + std::to_string(b + 1) + ": " + problem;
        }
    }
    return {};
}

}  // namespace

CheckOutcome checkProcessing(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    Rng rng = makeRng(options.seed, "processing");
    const double secondsPerSize = options.quick ? 0.1 : 0.5;

    for (float rate : kSampleRates) {
        for (bool defaults : {true, false}) {
            auto driver = Driver::create(library, error, {rate, kMaxBlock});
            if (driver == nullptr) {
                return fail("at " + rateText(rate) + ": " + error);
            }
            // An LV2 plug-in's ports are the ports check's.
            if (driver->buffers().numOutputs() < 1 && driver->format() == PluginFormat::Vst) {
                return fail("the plug-in declares no audio outputs");
            }
            const std::string setting =
                std::string(defaults ? "default" : "random") + " parameters";
            if (!defaults) {
                setParameters(*driver, randomSaneValues(rng, driver->numParams()));
            }
            NoteSource notes;
            for (int size : kBlockSizes) {
                if (std::string problem = playBlocks(*driver, notes, rng, size, secondsPerSize);
                    !problem.empty()) {
                    return fail("at " + rateText(rate) + " with " + setting + ", blocks of " +
                                std::to_string(size) + " frames, " + problem);
                }
            }
            driver->send(notes.releaseAll());
            if (std::string problem = driver->render(static_cast<long>(rate), 512, kBound);
                !problem.empty()) {
                return fail("at " + rateText(rate) + " with " + setting +
                            ", after the last note-off: " + problem);
            }
        }
    }

    // One instance through rate changes and suspend/resume, with notes held across them.
    auto driver = Driver::create(library, error, {44100.0f, kMaxBlock});
    if (driver == nullptr) {
        return fail(error);
    }
    NoteSource notes;
    const int rounds = options.quick ? 12 : 48;
    for (int round = 0; round < rounds; ++round) {
        std::string change;
        if (chance(rng, 0.5)) {
            const float rate = kSampleRates[static_cast<std::size_t>(
                randomInt(rng, 0, static_cast<int>(kSampleRates.size()) - 1))];
            if (std::string problem = driver->changeSampleRate(rate); !problem.empty()) {
                return fail("changing the rate to " + rateText(rate) + ": " + problem);
            }
            change = "after changing the rate to " + rateText(rate);
        } else {
            driver->suspendResume();
            change = "after suspend and resume at " + rateText(driver->sampleRate());
        }
        const int size = kBlockSizes[static_cast<std::size_t>(randomInt(rng, 1, 5))];
        if (std::string problem = playBlocks(*driver, notes, rng, size, 0.05); !problem.empty()) {
            return fail(change + ", blocks of " + std::to_string(size) + " frames, " + problem);
        }
    }
    return pass();
}

}  // namespace orvanta::validate
