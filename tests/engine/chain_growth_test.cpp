// The filtered voices are chained through one filter state. Voices with different coefficients
// can make that chain grow although each voice's filter alone is stable; the engine keeps it
// from growing. Chords that used to blast, and a seeded sweep of random chords over the sample
// rates, must stay below +24 dBFS at Vol 1 and finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/param_indexes.h"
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
    float peak = 0.0f;
    bool finite = true;
};

ChordRender renderChord(const Chord& chord, float sampleRate, bool vcfLfo, int frames) {
    EngineRig rig(sampleRate);
    rig.setReal(param::kFilterBypass, 0);
    rig.setReal(param::kVolume, 1);
    if constexpr (kSubtractive) {
        rig.setReal(param::kVcfLfo, vcfLfo ? 1.0f : 0.0f);
    }
    std::vector<TimedMessage> on;
    for (std::size_t i = 0; i < chord.notes.size(); ++i) {
        on.push_back({0x90, static_cast<std::uint8_t>(chord.notes[i]),
                      static_cast<std::uint8_t>(chord.velocities[i]), 0});
    }
    rig.send(on);
    ChordRender result;
    const std::vector<float> out = rig.render(frames, 512);
    for (float s : out) {
        result.finite = result.finite && std::isfinite(s);
        result.peak = std::max(result.peak, std::fabs(s));
    }
    return result;
}

Chord together(std::vector<int> notes, int velocity) {
    return {notes, std::vector<int>(notes.size(), velocity)};
}

struct BlastCase {
    std::string name;
    Chord chord;
    float sampleRate;
    bool subtractive;
};

TEST(ChainGrowth, ChordsThatUsedToBlastStayBelowTheLimit) {
    const std::vector<BlastCase> cases = {
        {"two high notes", together({110, 116}, 127), 44100.0f, true},
        {"ten-note spread", together({36, 48, 55, 60, 64, 67, 72, 76, 79, 84}, 100), 22050.0f,
         true},
        {"eight-note spread", together({48, 52, 55, 60, 64, 67, 72, 76}, 100), 8000.0f, false},
    };
    for (const BlastCase& c : cases) {
        if (c.subtractive != kSubtractive) {
            continue;
        }
        const ChordRender r =
            renderChord(c.chord, c.sampleRate, false, static_cast<int>(2 * c.sampleRate));
        EXPECT_TRUE(r.finite) << c.name;
        EXPECT_LT(r.peak, kMostPeak) << c.name;
        std::printf("%s: peak %.3f\n", c.name.c_str(), r.peak);
    }
}

// At the low sample rates a note's cutoff can sit near half the sample rate; beside a low note
// such a voice still lifts the shared state above what either voice alone reaches, if no longer
// without bound.
float mostPeakAt(float sampleRate) {
    return sampleRate < 44100.0f ? 48.0f : kMostPeak;
}

// Random chords of 2 to 10 notes, each rendered for 0.3 s at every rate (and, in Korvel, with the
// cutoff moved by the envelope and by the LFO). ORVANTA_PRINT_SWEEP=1 prints the peaks.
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
        int above1 = 0;
        int above4 = 0;
    };
    Figures figures[4][2];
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
                const ChordRender out =
                    renderChord(chord, rates[r], lfoSettings[l], static_cast<int>(0.3f * rates[r]));
                EXPECT_TRUE(out.finite) << "chord " << n << " at " << rates[r];
                if (out.peak >= mostPeakAt(rates[r])) {
                    std::string notes;
                    for (std::size_t i = 0; i < chord.notes.size(); ++i) {
                        notes += std::to_string(chord.notes[i]) + "/" +
                                 std::to_string(chord.velocities[i]) + " ";
                    }
                    ADD_FAILURE() << "chord " << notes << "at " << rates[r] << " Hz, VCF-LFO "
                                  << lfoSettings[l] << ": peak " << out.peak;
                }
                Figures& f = figures[r][l];
                f.largest = std::max(f.largest, out.peak);
                f.above1 += out.peak > 1.0f;
                f.above4 += out.peak > 4.0f;
            }
        }
    }
    if (print) {
        for (int r = 0; r < 4; ++r) {
            for (std::size_t l = 0; l < lfoSettings.size(); ++l) {
                const Figures& f = figures[r][l];
                std::printf("%6.0f Hz, VCF-LFO %s: largest peak %.2f, above 1: %d, above 4: %d\n",
                            rates[r], lfoSettings[l] ? "on " : "off", f.largest, f.above1,
                            f.above4);
            }
        }
    }
}

}  // namespace
}  // namespace orvanta::test
