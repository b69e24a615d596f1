// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Comparing two renders that should sound the same. Deterministic instruments are compared
// sample for sample; instruments with randomness of their own (noise, random phases, a shared
// rand()) differ between two fresh instances given the same values and notes, so for them two
// renders are compared by level and spectrum, allowing what two fresh instances differ by.
#pragma once

#include <functional>
#include <string>

#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {

// Differences below this share of the peak are inaudible (-80 dB) and do not count.
inline constexpr double kSampleTolerance = 1e-4;

struct SampleDifference {
    bool differs = false;
    std::size_t channel = 0;
    std::size_t frame = 0;
    float a = 0.0f;
    float b = 0.0f;
    double worst = 0.0;
    double peak = 0.0;
};

// The first place where the recordings differ by more than kSampleTolerance of their peak, and
// the largest difference. Recordings of different channel counts differ at channel 0, frame 0.
SampleDifference compareSamples(const Recording& a, const Recording& b);

// How far apart by level and spectrum, in dB (see levelDistance).
double soundDistance(const Recording& a, const Recording& b, double sampleRate);

struct FreshPair {
    bool deterministic = true;
    double distance = 0.0;  // by level and spectrum, when not deterministic
    // The distance two renders may have, for an instrument that is not deterministic.
    double tolerance() const;
};

// Renders two fresh instances with renderFresh (each given the same values and notes) and tells
// whether they play the same samples.
FreshPair compareFreshInstances(const std::function<Recording()>& renderFresh, double sampleRate);

// The note a check adds to its pass when it compared by level and spectrum.
std::string nonDeterministicNote(const FreshPair& pair);

std::string decibelText(double db);

}  // namespace orvanta::validate
