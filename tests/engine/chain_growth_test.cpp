// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The filtered voices are chained through one filter state. Voices with different coefficients
// can make that chain grow although each voice's filter alone is stable; the engine keeps it
// from growing. Chords that used to blast, and a seeded sweep of random chords over the sample
// rates, must stay below +24 dBFS at Vol 1 and finite, unless the voices' own filters are that
// loud: every voice sitting on its own resonance peak is the instrument's sound, not the chain's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "params/param_ids.h"
#include "params/synth_variant.h"
#include "tests/engine/engine_rig.h"

namespace orvanta::test {
namespace {

constexpr bool kSubtractive = kSynthVariant == SynthVariant::Subtractive;
// +24 dBFS: far above what a musician sets up, far below a blast.
constexpr float kMostPeak = 16.0f;

struct Chord {
    std::vector<int> notes;
    std::vector<int> velocities;
};

struct ChordRender {
    std::vector<float> samples;
    float peak = 0.0f;
    bool finite = true;
};

// The chord at Vol 1 with the filter switched in, every other parameter at its default.
ChordRender renderChord(const Chord& chord, float sampleRate, bool vcfLfo, int frames) {
    EngineRig rig(sampleRate);
    rig.setReal(param::kFilterBypass, 0);
    rig.setReal(param::kVolume, 1);
    if constexpr (kSubtractive) {
        rig.setReal(param::kVcfLfo, vcfLfo ? 1.0f : 0.0f);
    }
    std::vector<MidiMessage> on;
    for (std::size_t i = 0; i < chord.notes.size(); ++i) {
        on.push_back({0, 0x90, static_cast<std::uint8_t>(chord.notes[i]),
                      static_cast<std::uint8_t>(chord.velocities[i])});
    }
    rig.send(on);
    ChordRender result;
    result.samples = rig.render(frames, 512);
    for (float s : result.samples) {
        result.finite = result.finite && std::isfinite(s);
        result.peak = std::max(result.peak, std::fabs(s));
    }
    return result;
}

// The peak of the chord's notes each played through a filter of its own (one engine each),
// summed: how loud the voices' own filters make the chord, without the chain.
float unchainedPeak(const Chord& chord, float sampleRate, bool vcfLfo, int frames) {
    std::vector<float> sum(frames, 0.0f);
    for (std::size_t i = 0; i < chord.notes.size(); ++i) {
        const ChordRender one =
            renderChord({{chord.notes[i]}, {chord.velocities[i]}}, sampleRate, vcfLfo, frames);
        for (int k = 0; k < frames; ++k) {
            sum[k] += one.samples[k];
        }
    }
    float peak = 0.0f;
    for (float s : sum) {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

Chord together(std::vector<int> notes, int velocity) {
    return {notes, std::vector<int>(notes.size(), velocity)};
}

std::string describe(const Chord& chord, float sampleRate, bool vcfLfo) {
    std::string text;
    for (std::size_t i = 0; i < chord.notes.size(); ++i) {
        text += std::to_string(chord.notes[i]) + "/" + std::to_string(chord.velocities[i]) + " ";
    }
    return text + "at " + std::to_string(static_cast<int>(sampleRate)) + " Hz" +
           (kSubtractive ? (vcfLfo ? ", VCF-LFO on" : ", VCF-LFO off") : "");
}

struct BlastCase {
    std::string name;
    Chord chord;
    float sampleRate;
    bool subtractive;
    bool quietTopQuarter;  // nothing of the chord's own sound lies above a quarter of the rate
};

std::vector<BlastCase> blastCases() {
    return {
        {"two high notes", together({110, 116}, 127), 44100.0f, true, true},
        {"ten-note spread", together({36, 48, 55, 60, 64, 67, 72, 76, 79, 84}, 100), 22050.0f, true,
         true},
        {"eight-note spread", together({48, 52, 55, 60, 64, 67, 72, 76}, 100), 8000.0f, false,
         false},
    };
}

// The loudest burst in the top quarter of the band: Hann windows of 256 frames every 64 frames,
// the strongest bin above a quarter of the rate, as an amplitude.
float loudestTopQuarterBurst(const std::vector<float>& samples) {
    constexpr int kWindow = 256;
    constexpr int kFirstBin = kWindow / 4 + 1;
    constexpr int kBins = kWindow / 2 - kFirstBin + 1;
    // The Hann window times each bin's cosine and sine.
    std::vector<double> cosines(kBins * kWindow), sines(kBins * kWindow);
    for (int b = 0; b < kBins; ++b) {
        for (int i = 0; i < kWindow; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kWindow);
            const double angle = 2.0 * std::numbers::pi * (kFirstBin + b) * i / kWindow;
            cosines[b * kWindow + i] = hann * std::cos(angle);
            sines[b * kWindow + i] = hann * std::sin(angle);
        }
    }
    double loudest = 0.0;
    for (std::size_t start = 0; start + kWindow <= samples.size(); start += 64) {
        for (int b = 0; b < kBins; ++b) {
            double re = 0.0, im = 0.0;
            for (int i = 0; i < kWindow; ++i) {
                re += samples[start + i] * cosines[b * kWindow + i];
                im += samples[start + i] * sines[b * kWindow + i];
            }
            loudest = std::max(loudest, std::hypot(re, im) / (kWindow / 4));
        }
    }
    return static_cast<float>(loudest);
}

TEST(ChainGrowth, ChordsThatUsedToBlastStayBelowTheLimit) {
    for (const BlastCase& c : blastCases()) {
        if (c.subtractive != kSubtractive) {
            continue;
        }
        const ChordRender r =
            renderChord(c.chord, c.sampleRate, false, static_cast<int>(2 * c.sampleRate));
        EXPECT_TRUE(r.finite) << c.name;
        EXPECT_LT(r.peak, kMostPeak) << c.name;
    }
}

// Where the guard sets in and lets go, the chord's tones go on without a click: a guard whose
// scaling jumps on at once spreads a tick over the whole band.
TEST(ChainGrowth, TheGuardSetsInWithoutAClick) {
    for (const BlastCase& c : blastCases()) {
        if (c.subtractive != kSubtractive || !c.quietTopQuarter) {
            continue;
        }
        const ChordRender r =
            renderChord(c.chord, c.sampleRate, false, static_cast<int>(2 * c.sampleRate));
        const float burst = loudestTopQuarterBurst(r.samples);
        EXPECT_LT(20.0f * std::log10(burst / r.peak), -60.0f)
            << c.name << ": a burst of " << burst << " above a quarter of the rate";
    }
}

// Random chords of 2 to 10 notes, each rendered for 0.3 s at every rate (and, in Korvel, with the
// cutoff moved by the envelope and by the LFO). A chord above the limit passes only when its
// notes through filters of their own are nearly as loud. ORVANTA_PRINT_SWEEP=1 prints the peaks.
TEST(ChainGrowth, RandomChordsStayBelowTheLimitAtEveryRate) {
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> noteCount(2, 10);
    std::uniform_int_distribution<int> noteNumber(24, 108);
    std::uniform_int_distribution<int> velocity(1, 127);
    const bool print = std::getenv("ORVANTA_PRINT_SWEEP") != nullptr;
    const std::vector<bool> lfoSettings =
        kSubtractive ? std::vector<bool>{false, true} : std::vector<bool>{false};
    const float rates[] = {8000.0f, 22050.0f, 44100.0f, 96000.0f};
    struct Figures {
        float largest = 0.0f;
        int above4 = 0;
        int resonant = 0;  // above the limit, as loud as the notes' own filters make them
    };
    Figures figures[4][2];
    // The chain may add a little to what the voices' own resonances give, never a blast.
    constexpr float kMostAboveUnchained = 1.25f;
    constexpr int kChords = 500;
    for (int n = 0; n < kChords; ++n) {
        Chord chord;
        const int count = noteCount(random);
        for (int i = 0; i < count; ++i) {
            chord.notes.push_back(noteNumber(random));
            chord.velocities.push_back(velocity(random));
        }
        for (int r = 0; r < 4; ++r) {
            for (std::size_t l = 0; l < lfoSettings.size(); ++l) {
                const int frames = static_cast<int>(0.3f * rates[r]);
                const ChordRender out = renderChord(chord, rates[r], lfoSettings[l], frames);
                EXPECT_TRUE(out.finite) << describe(chord, rates[r], lfoSettings[l]);
                Figures& f = figures[r][l];
                f.largest = std::max(f.largest, out.peak);
                f.above4 += out.peak > 4.0f;
                if (out.peak < kMostPeak) {
                    continue;
                }
                const float unchained = unchainedPeak(chord, rates[r], lfoSettings[l], frames);
                EXPECT_LE(out.peak, kMostAboveUnchained * unchained)
                    << describe(chord, rates[r], lfoSettings[l]) << ": peak " << out.peak
                    << ", through filters of their own " << unchained;
                ++f.resonant;
                if (print) {
                    std::printf("  %s: peak %.2f, through filters of their own %.2f\n",
                                describe(chord, rates[r], lfoSettings[l]).c_str(), out.peak,
                                unchained);
                }
            }
        }
    }
    if (print) {
        for (int r = 0; r < 4; ++r) {
            for (std::size_t l = 0; l < lfoSettings.size(); ++l) {
                const Figures& f = figures[r][l];
                std::printf(
                    "%6.0f Hz%s: largest peak %.2f, above 4: %d, above 16: %d\n", rates[r],
                    kSubtractive ? (lfoSettings[l] ? ", VCF-LFO on " : ", VCF-LFO off") : "",
                    f.largest, f.above4, f.resonant);
            }
        }
    }
}

}  // namespace
}  // namespace orvanta::test
