// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The subtractive instrument's oscillator and tremolo.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "params/param_ids.h"
#include "tests/engine/engine_rig.h"

namespace orvanta::test {
namespace {

double exactSine(double frequency, std::int64_t frame, double sampleRate) {
    const double cycles = frequency * static_cast<double>(frame) / sampleRate;
    return std::sin(2.0 * std::numbers::pi * (cycles - std::floor(cycles)));
}

// With noise off (the shipped default) each voice plays the plain tone of its note rather than
// holding a stale sample, which left the instrument mute.
TEST(SubtractiveOscillator, NoiseOffPlaysTheNoteTone) {
    struct Case {
        float tremolo;
        float lfoFrequency;
    };
    for (const Case c : {Case{0, 1}, Case{1, 3}}) {
        SCOPED_TRACE(c.tremolo);
        EngineRig rig;  // defaults: noise off, filter bypassed
        rig.setReal(param::kTremolo, c.tremolo);
        rig.setReal(param::kLfoFreq, c.lfoFrequency);
        rig.setReal(param::kAttack, 0);
        rig.setReal(param::kDecay, 0);
        rig.setReal(param::kSustain, 1);
        rig.noteOn(69);
        const std::vector<float> out = rig.render(44100);
        const double f = rig.engine.voice(0).frequency;
        const double lfo = rig.params.getRealValue(param::kLfoFreq);
        double worst = 0;
        for (int n = 8; n < 44100; ++n) {
            const double tremolo = c.tremolo != 0 ? exactSine(lfo, n, 44100) : 1.0;
            worst = std::max(worst, std::fabs(out[n] - tremolo * exactSine(f, n, 44100)));
        }
        EXPECT_LT(worst, 1e-5);
        EXPECT_GT(rms(out), 0.3);
    }
}

// The noise branch scales the note's phase by a sine of itself: a tone in the first moments,
// ever wider as the time since reset grows.
TEST(SubtractiveOscillator, NoiseWidensWithTime) {
    auto crossingsPerFrame = [](double startSeconds) {
        EngineRig rig;
        rig.setReal(param::kNoise, 1);
        rig.setReal(param::kTremolo, 0);
        rig.setReal(param::kAttack, 0);
        rig.engine.setSampleCounter(static_cast<std::int64_t>(startSeconds * 44100));
        rig.noteOn(57);
        const std::vector<float> out = rig.render(88);
        int crossings = 0;
        for (std::size_t i = 9; i < out.size(); ++i) {
            crossings += (out[i - 1] < 0) != (out[i] < 0);
        }
        return crossings / 80.0;
    };
    const double start = crossingsPerFrame(0);
    const double later = crossingsPerFrame(10);
    const double hours = crossingsPerFrame(36000);
    EXPECT_LT(start, 0.05);
    EXPECT_GT(later, 0.25);
    EXPECT_GT(hours, 0.25);
}

}  // namespace
}  // namespace orvanta::test
