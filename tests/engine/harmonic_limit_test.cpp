// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Lunder renders no harmonic at or above half the sample rate: the high notes with all four
// harmonics up, through both render loops, hold nothing but their harmonics below half the rate
// (read from the spectrum), and the notes below the limit render as before, to the bit.
#include <fftw3.h>
#include <gtest/gtest.h>
#include <hwy/targets.h>  // target bits only

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/reference/reference_render_loop.h"
#include "engine/render_loop.h"
#include "params/param_ids.h"
#include "tests/engine/engine_rig.h"

namespace orvanta::test {
namespace {

constexpr int kSettleFrames = 1024;
constexpr int kWindowFrames = 8192;
// Each harmonic of an unweighted note at Amp 1, level 1 and Vol 1: the sum is divided by 4.
constexpr double kHarmonicAmplitude = 0.25;

// Every harmonic at Amp 1, no filter, the level at 1 from the first frame.
void useAllHarmonics(EngineRig& rig) {
    for (int h = 0; h < 4; ++h) {
        rig.setReal(param::kAmp1 + h, 1.0f);
    }
    rig.setReal(param::kFilterBypass, 1);
    rig.setReal(param::kAttack, 0);
    rig.setReal(param::kDecay, 0);
    rig.setReal(param::kSustain, 1);
    rig.setReal(param::kVolume, 1);
}

std::vector<float> renderNote(int note, float sampleRate, RenderLoop loop, int frames) {
    EngineRig rig(sampleRate);
    rig.engine.setRenderLoop(loop);
    useAllHarmonics(rig);
    rig.noteOn(note, 127);
    return rig.render(frames, 512);
}

float noteFrequency(int note) {
    return 440.0f * std::pow(2.0f, (static_cast<float>(note) - 69.0f) / 12.0f);
}

// The amplitude spectrum of `frames` frames from `begin` under a four-term Blackman-Harris
// window (side lobes below -92 dB), scaled so that a sine of amplitude A peaks near A.
std::vector<double> amplitudeSpectrum(const std::vector<float>& signal, int begin, int frames) {
    std::vector<double> in(frames);
    double windowSum = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double x = 2.0 * std::numbers::pi * i / frames;
        const double w =
            0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        in[i] = w * signal[begin + i];
        windowSum += w;
    }
    const int bins = frames / 2 + 1;
    fftw_complex* out = fftw_alloc_complex(bins);
    fftw_plan plan = fftw_plan_dft_r2c_1d(frames, in.data(), out, FFTW_ESTIMATE);
    fftw_execute(plan);
    std::vector<double> amplitude(bins);
    for (int b = 0; b < bins; ++b) {
        amplitude[b] = 2.0 * std::hypot(out[b][0], out[b][1]) / windowSum;
    }
    fftw_destroy_plan(plan);
    fftw_free(out);
    return amplitude;
}

struct LoopCase {
    const char* name;
    RenderLoop loop;
};

std::vector<LoopCase> loops() {
    return {{"shipped", fastRenderLoop()}, {"plain", referenceRenderLoop}};
}

// Notes 90 to 127 with all four harmonics: away from the main lobes of the harmonics below half
// the rate, no bin reaches 60 dB below a harmonic at full weight; a harmonic well below the fade
// sounds at its full amplitude; a note whose fundamental reaches half the rate is silent.
TEST(HarmonicLimit, NothingSoundsButTheHarmonicsBelowHalfTheRate) {
    constexpr double kAliasLimit = kHarmonicAmplitude * 1e-3;  // -60 dB
    constexpr int kMainLobeBins = 6;
    for (const LoopCase& l : loops()) {
        for (float rate : {8000.0f, 22050.0f, 44100.0f}) {
            for (int note = 90; note <= 127; ++note) {
                SCOPED_TRACE(testing::Message()
                             << l.name << " loop, " << rate << " Hz, note " << note);
                const std::vector<float> out =
                    renderNote(note, rate, l.loop, kSettleFrames + kWindowFrames);
                const float f = noteFrequency(note);
                if (f >= 0.5f * rate) {
                    EXPECT_TRUE(
                        std::all_of(out.begin(), out.end(), [](float x) { return x == 0; }));
                    continue;
                }
                const std::vector<double> spectrum =
                    amplitudeSpectrum(out, kSettleFrames, kWindowFrames);
                const double binHz = rate / kWindowFrames;
                std::vector<bool> harmonicBin(spectrum.size(), false);
                for (int h = 1; h <= 4 && h * f < 0.5f * rate; ++h) {
                    const int centre = static_cast<int>(std::lround(h * f / binHz));
                    for (int b = centre - kMainLobeBins; b <= centre + kMainLobeBins; ++b) {
                        if (b >= 0 && b < static_cast<int>(spectrum.size())) {
                            harmonicBin[b] = true;
                        }
                    }
                    if (h * f < 0.4f * rate) {
                        double peak = 0.0;
                        for (int b = centre - 2; b <= centre + 2; ++b) {
                            peak = std::max(peak, spectrum[b]);
                        }
                        EXPECT_NEAR(kHarmonicAmplitude, peak, 0.03) << "harmonic " << h;
                    }
                }
                double worst = 0.0;
                int worstBin = 0;
                for (std::size_t b = 0; b < spectrum.size(); ++b) {
                    if (!harmonicBin[b] && spectrum[b] > worst) {
                        worst = spectrum[b];
                        worstBin = static_cast<int>(b);
                    }
                }
                EXPECT_LT(worst, kAliasLimit) << 20 * std::log10(worst / kHarmonicAmplitude)
                                              << " dB at " << worstBin * binHz << " Hz";
            }
        }
    }
}

// The harmonic nearest half the rate fades out over the last stretch below it instead of
// stopping at once: a note's top harmonic is weaker the closer it lies to half the rate.
TEST(HarmonicLimit, TheTopHarmonicFadesTowardsHalfTheRate) {
    constexpr float kRate = 44100.0f;
    double previous = kHarmonicAmplitude;
    int fading = 0;
    for (int note = 110; note <= 114; ++note) {
        SCOPED_TRACE(note);
        const std::vector<float> out =
            renderNote(note, kRate, fastRenderLoop(), kSettleFrames + kWindowFrames);
        const std::vector<double> spectrum = amplitudeSpectrum(out, kSettleFrames, kWindowFrames);
        const float top = 4.0f * noteFrequency(note);
        const int centre = static_cast<int>(std::lround(top / (kRate / kWindowFrames)));
        double peak = 0.0;
        for (int b = std::max(0, centre - 2);
             b <= centre + 2 && b < static_cast<int>(spectrum.size()); ++b) {
            peak = std::max(peak, spectrum[b]);
        }
        if (top >= 0.5f * kRate) {
            EXPECT_LT(peak, kHarmonicAmplitude * 1e-3);
            continue;
        }
        EXPECT_LE(peak, previous + 0.01);
        if (peak < 0.9 * kHarmonicAmplitude && peak > 0.01) {
            ++fading;
        }
        previous = peak;
    }
    EXPECT_GE(fading, 1) << "no note's top harmonic sounded part-way faded";
}

std::uint64_t hashOf(const std::vector<float>& samples, std::uint64_t hash) {
    for (float sample : samples) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &sample, sizeof bits);
        for (int byte = 0; byte < 4; ++byte) {
            hash = (hash ^ ((bits >> (8 * byte)) & 0xFF)) * 1099511628211ull;
        }
    }
    return hash;
}

// Every note whose four harmonics lie below the fade renders exactly as it did before the limit.
// The hashes are of the portable instruction set's loop, which rounds alike on every machine
// (the other sets agree with it to within the fast loop tests' bounds, and the plain loop
// depends on the C library's sine).
TEST(HarmonicLimit, NotesBelowTheLimitRenderAsBefore) {
    const std::int64_t runnable = compiledRenderTargets() & processorRenderTargets();
    const std::int64_t portable = (runnable & HWY_EMU128) != 0 ? HWY_EMU128 : HWY_SCALAR;
    const RenderLoop loop = fastRenderLoopFor(portable);
    ASSERT_NE(nullptr, loop);
    struct Case {
        float rate;
        int lowest;
        int highest;  // the highest note whose fourth harmonic lies below the fade
        std::uint64_t hash;
    };
    const Case cases[] = {
        {8000.0f, 60, 81, 0xb58a4b9b6d4fdbaeull},
        {22050.0f, 80, 99, 0x95874ee4ca7a2d45ull},
        {44100.0f, 90, 111, 0xa5b4c483a2223318ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        std::uint64_t hash = 1469598103934665603ull;
        for (int note = c.lowest; note <= c.highest; ++note) {
            hash = hashOf(renderNote(note, c.rate, loop, 4096), hash);
        }
        EXPECT_EQ(c.hash, hash) << std::hex << "0x" << hash;
    }
}

}  // namespace
}  // namespace orvanta::test
