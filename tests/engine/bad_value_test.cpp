// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Whatever values a host sends, the output stays finite, and once sane values return the engine
// plays as if the bad value had never come.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/shared_lowpass.h"
#include "params/param_ids.h"
#include "params/synth_variant.h"
#include "tests/engine/engine_rig.h"

namespace orvanta::test {
namespace {

constexpr bool kSubtractive = kSynthVariant == SynthVariant::Subtractive;
constexpr int kRate = 44100;
constexpr int kChord[] = {36, 60, 67, 103};
constexpr int kProbeNote = 64;

// Every voice through the filter, with its envelope moving the cutoff.
void useFilteredChordSound(EngineRig& rig) {
    rig.setReal(param::kFilterBypass, 0);
    rig.setReal(param::kAttack, 0.01f);
    rig.setReal(param::kFilterAttack, kSubtractive ? 0.02f : 1.0f);
}

// The same timeline with or without one bad value: a chord, a note that starts while the value
// is bad, sane values again, every note released, then a note on its own.
struct Played {
    bool finite = true;
    double quietAfterRelease = 0.0;
    double probe = 0.0;
};

Played play(int index, const float* badValue) {
    EngineRig rig;
    useFilteredChordSound(rig);
    const float sane = rig.params.getParameter(index);
    Played played;
    const auto check = [&played, &rig](const std::vector<float>& out) {
        for (float sample : out) {
            played.finite = played.finite && std::isfinite(sample);
        }
        played.finite = played.finite && std::isfinite(rig.engine.filterZ1()) &&
                        std::isfinite(rig.engine.filterZ2());
    };
    for (int note : kChord) {
        rig.noteOn(note, 100);
    }
    check(rig.render(kRate / 10, 256));
    if (badValue != nullptr) {
        rig.params.setParameter(index, *badValue);
    }
    rig.noteOn(kProbeNote + 12, 127);
    check(rig.render(kRate / 4, 256));
    rig.params.setParameter(index, sane);
    for (int note : kChord) {
        rig.noteOff(note);
    }
    rig.noteOff(kProbeNote + 12);
    const std::vector<float> released = rig.render(2 * kRate, 256);
    check(released);
    played.quietAfterRelease = rms(released, released.size() - kRate / 2);
    rig.noteOn(kProbeNote, 100);
    const std::vector<float> probe = rig.render(kRate / 4, 256);
    check(probe);
    played.probe = rms(probe);
    return played;
}

struct NamedValue {
    float value;
    const char* name;
};
const NamedValue kBadValues[] = {
    {-1.0f, "Minus1"},
    {2.0f, "2"},
    {1e30f, "1e30"},
    {-1e30f, "Minus1e30"},
    {std::numeric_limits<float>::max(), "FloatMax"},
    {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    {std::numeric_limits<float>::infinity(), "Infinity"},
};

struct BadValueCase {
    int index;
    NamedValue bad;
};

std::vector<BadValueCase> badValueCases() {
    std::vector<BadValueCase> cases;
    for (int index = 0; index < kNumParams; ++index) {
        for (const NamedValue& bad : kBadValues) {
            cases.push_back({index, bad});
        }
    }
    return cases;
}

std::ostream& operator<<(std::ostream& out, const BadValueCase& c) {
    return out << "parameter " << c.index << " at " << c.bad.name;
}

class BadValue : public ::testing::TestWithParam<BadValueCase> {};

TEST_P(BadValue, NeverLeavesTheInstanceBroken) {
    static const Played reference = play(0, nullptr);
    ASSERT_TRUE(reference.finite);
    ASSERT_GT(reference.probe, 0.01);

    const BadValueCase& c = GetParam();
    const Played played = play(c.index, &c.bad.value);
    EXPECT_TRUE(played.finite);
    // The release of every note has ended as it would have without the bad value...
    EXPECT_LT(played.quietAfterRelease, 1e-3 * reference.probe);
    // ...and a new note sounds as it does on an engine that never saw it.
    EXPECT_NEAR(20 * std::log10(played.probe / reference.probe), 0.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Engine, BadValue, ::testing::ValuesIn(badValueCases()),
                         [](const auto& info) {
                             return "Param" + std::to_string(info.param.index) + "_" +
                                    info.param.bad.name;
                         });

// Voices far apart in pitch, chained through the one filter state, make it diverge within a few
// frames. The state is cleared before a sample grows large.
TEST(SharedFilter, ChainedVoicesOfFarApartCutoffsStayBounded) {
    const struct {
        float sampleRate;
        int low;
        int high;
    } cases[] = {{44100, 34, 126}, {44100, 1, 125}, {22050, 20, 115}, {8000, 40, 100}};
    for (const auto& c : cases) {
        EngineRig rig(c.sampleRate);
        useFilteredChordSound(rig);
        rig.noteOn(c.high, 100);
        rig.noteOn(c.low, 100);
        float peak = 0;
        for (float sample : rig.render(static_cast<int>(c.sampleRate), 256)) {
            ASSERT_TRUE(std::isfinite(sample));
            peak = std::max(peak, std::fabs(sample));
        }
        EXPECT_LT(peak, 100.0f) << c.low << " and " << c.high << " at " << c.sampleRate;
    }
}

// A single resonant voice keeps the state bounded on its own: the lowest damping, the cutoff on
// the note's own frequency.
TEST(SharedFilter, ResonanceAtTheLowestDampingStaysBounded) {
    EngineRig rig;
    useFilteredChordSound(rig);
    rig.setReal(param::kFilterQuality, 0.1f);
    rig.setReal(param::kFilterSustain, 1.0f);
    if constexpr (kSubtractive) {
        rig.setReal(param::kNoise, 0);
        rig.setReal(param::kTremolo, 0);
        rig.setReal(param::kVcfLfo, 1);  // the cutoff stays within a hertz of the note
    } else {
        rig.setReal(param::kAmp1, 1);
    }
    double largest = 0.0;
    for (int note : {24, 45, 69, 93}) {
        rig.noteOn(note, 127);
        for (int block = 0; block < kRate / 16; ++block) {
            rig.render(16, 16);
            largest = std::max({largest, std::fabs(static_cast<double>(rig.engine.filterZ1())),
                                std::fabs(static_cast<double>(rig.engine.filterZ2()))});
        }
        rig.noteOff(note);
        rig.render(kRate, 512);
    }
    EXPECT_GT(largest, 1.0);  // the resonance is there
    EXPECT_LT(largest, 16.0);
}

}  // namespace
}  // namespace orvanta::test
