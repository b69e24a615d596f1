// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A note-on with velocity 0 is a note-off: most MIDI files and keyboards end notes that way
// (running status). After it the note must release as it does after a note-off; an instrument
// that starts a silent note instead leaves the first one hanging.
#include <cmath>

#include "tools/validate/checks.h"
#include "tools/validate/no_sound.h"
#include "tools/validate/note_probe.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

constexpr std::uint8_t kNote = 60;
constexpr double kHoldSeconds = 0.3;
constexpr double kReleaseSeconds = 2.5;
constexpr double kMeterSeconds = 0.5;

// The level of the last half second after the note ends with `end`.
double levelAfter(const std::shared_ptr<PluginSource>& library, const host::MidiMessage& end,
                  double& held, std::string& problem) {
    std::string error;
    auto driver = Driver::create(library, error);
    if (driver == nullptr) {
        problem = error;
        return 0.0;
    }
    const float rate = driver->sampleRate();
    const host::MidiMessage on = host::noteOn(kNote, 100);
    driver->send({&on, 1});
    LevelMeter holding;
    driver->meter(&holding);
    problem = driver->render(std::lround(kHoldSeconds * rate));
    driver->meter(nullptr);
    held = holding.rms();
    if (!problem.empty()) {
        return 0.0;
    }
    driver->send({&end, 1});
    problem = driver->render(std::lround((kReleaseSeconds - kMeterSeconds) * rate));
    if (!problem.empty()) {
        return 0.0;
    }
    LevelMeter tail;
    driver->meter(&tail);
    problem = driver->render(std::lround(kMeterSeconds * rate));
    return tail.rms();
}

}  // namespace

CheckOutcome checkVelocityZero(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    std::string problem;
    double held = 0.0;
    const double afterNoteOff = levelAfter(library, host::noteOff(kNote), held, problem);
    if (!problem.empty()) {
        return fail(problem);
    }
    if (held <= 1e-6) {
        return madeNoSound(library, "note " + std::to_string(kNote) +
                                        " makes no sound, so whether velocity 0 ends it cannot "
                                        "be measured");
    }
    const double afterVelocityZero = levelAfter(library, host::noteOn(kNote, 0), held, problem);
    if (!problem.empty()) {
        return fail(problem);
    }
    // As quiet as after the note-off, give or take 12 dB, or next to silent beside the note.
    if (afterVelocityZero > std::max(afterNoteOff * 4.0, held * 1e-3)) {
        return fail("a note-on with velocity 0 does not end the note: " +
                    std::to_string(static_cast<int>(kReleaseSeconds)) + " s later it sounds at " +
                    levelText(afterVelocityZero) + ", " + levelText(afterNoteOff) +
                    " after a note-off (held: " + levelText(held) + ")");
    }
    return pass();
}

}  // namespace orvanta::validate
