// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The sample rate is the instrument's clock: A4 played at 48 kHz and at 96 kHz has the pitch it
// has at 44.1 kHz. An instrument that assumes 44.1 kHz plays 8.8 % sharp at 48 kHz (A4 at
// 478.9 Hz) and more than an octave sharp at 96 kHz.
#include <cmath>
#include <cstdio>

#include "tools/validate/checks.h"
#include "tools/validate/no_sound.h"
#include "tools/validate/plugin_driver.h"
#include "tools/validate/sound_analysis.h"

namespace orvanta::validate {
namespace {

constexpr std::uint8_t kNote = 69;
constexpr float kReferenceRate = 44100.0f;
constexpr float kOtherRates[] = {48000.0f, 96000.0f};
// The pitch is taken from 50 ms of sound, 250 ms after the note-on.
constexpr double kFromSeconds = 0.25;
constexpr double kWindowSeconds = 0.05;
constexpr double kToleranceCents = 25.0;

std::string number(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Below this peak a note counts as silent.
constexpr float kSilence = 1e-5f;

// The note's fundamental at one rate; 0 when it has no clear pitch. peak: its loudest sample.
double pitchAt(const std::shared_ptr<PluginSource>& library, float rate, std::string& problem,
               float* peak = nullptr) {
    std::string error;
    auto driver = Driver::create(library, error, {rate, 4096});
    if (driver == nullptr) {
        problem = error;
        return 0.0;
    }
    Recording recording;
    driver->record(&recording);
    const host::MidiMessage on = host::noteOn(kNote, 100);
    driver->send({&on, 1});
    problem = driver->render(std::lround((kFromSeconds + kWindowSeconds + 0.05) * rate), 512);
    if (!problem.empty()) {
        return 0.0;
    }
    const std::vector<float> mono = mixDown(recording);
    if (peak != nullptr) {
        *peak = peakOf(mono, 0, mono.size());
    }
    return fundamentalHz(mono, static_cast<std::size_t>(kFromSeconds * rate),
                         static_cast<std::size_t>(kWindowSeconds * rate), rate);
}

double centsBetween(double from, double to) {
    return 1200.0 * std::log2(to / from);
}

}  // namespace

CheckOutcome checkPitch(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    std::string problem;
    float peak = 0.0f;
    const double reference = pitchAt(library, kReferenceRate, problem, &peak);
    if (!problem.empty()) {
        return fail("at 44100 Hz: " + problem);
    }
    if (peak <= kSilence) {
        return madeNoSound(library, "note " + std::to_string(kNote) +
                                        " makes no sound at 44100 Hz, so its pitch cannot be "
                                        "measured");
    }
    if (reference <= 0.0) {
        // A drum or a noise: it sounds, but it has no pitch to compare.
        return warn("note " + std::to_string(kNote) +
                    " has no clear pitch at 44100 Hz, so the pitch at other rates was not "
                    "compared");
    }
    for (float rate : kOtherRates) {
        const double pitch = pitchAt(library, rate, problem);
        const std::string at = number("%.0f Hz", rate);
        if (!problem.empty()) {
            return fail("at " + at + ": " + problem);
        }
        if (pitch <= 0.0) {
            return fail("note " + std::to_string(kNote) + " has a clear pitch at 44100 Hz (" +
                        number("%.1f Hz", reference) + ") but none at " + at);
        }
        const double cents = centsBetween(reference, pitch);
        // An estimate an octave off is the measurement's mistake, not the instrument's.
        const double offOctave = std::fabs(cents - 1200.0 * std::round(cents / 1200.0));
        if (std::fabs(cents) > kToleranceCents && offOctave > kToleranceCents) {
            const double assumed = reference * rate / kReferenceRate;
            const bool ignoresRate = std::fabs(centsBetween(assumed, pitch)) <= kToleranceCents;
            return fail("note " + std::to_string(kNote) + " plays at " +
                        number("%.1f Hz", reference) + " at 44100 Hz but at " +
                        number("%.1f Hz", pitch) + " at " + at + " (" + number("%+.0f", cents) +
                        " cents)" +
                        (ignoresRate ? ": the instrument ignores the sample rate" : ""));
        }
    }
    return pass();
}

}  // namespace orvanta::validate
