// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/sound_comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/validate/sound_analysis.h"

namespace orvanta::validate {

// Decides whether two renders match, first sample by sample and otherwise by level and spectrum.
// compareFreshInstances renders twice and uses compareSamples to choose: only when the samples
// differ does it measure soundDistance, from which FreshPair derives its tolerance. In
// compareSamples the allowance scales with the peak of a alone, so a silent a allows no difference
// at all.
SampleDifference compareSamples(const Recording& a, const Recording& b) {
    SampleDifference result;
    if (a.size() != b.size()) {
        result.differs = true;
        return result;
    }
    for (std::size_t c = 0; c < a.size(); ++c) {
        for (std::size_t i = 0; i < a[c].size(); ++i) {
            result.peak = std::max(result.peak, std::fabs(static_cast<double>(a[c][i])));
        }
    }
    const double allowed = kSampleTolerance * result.peak;
    for (std::size_t c = 0; c < a.size(); ++c) {
        for (std::size_t i = 0; i < a[c].size() && i < b[c].size(); ++i) {
            const double difference = std::fabs(static_cast<double>(a[c][i]) - b[c][i]);
            // Written as a negation so that a NaN difference, which fails every comparison, counts
            // as unequal.
            const bool unequal = !(difference <= allowed);
            if (unequal && !result.differs) {
                result = {true, c, i, a[c][i], b[c][i], result.worst, result.peak};
            }
            if (unequal) {
                // A NaN or infinite difference is recorded as 1e30, keeping worst finite and
                // ordered.
                result.worst =
                    std::max(result.worst, std::isfinite(difference) ? difference : 1e30);
            }
        }
    }
    return result;
}

double soundDistance(const Recording& a, const Recording& b, double sampleRate) {
    return levelDistance(bandLevels(mixDown(a), sampleRate), bandLevels(mixDown(b), sampleRate));
}

// Never below 6 dB: a distance of 1 still gives 6, while 5 gives 8. The 3 dB margin takes over
// once the distance passes 3.
double FreshPair::tolerance() const {
    return std::max(6.0, distance + 3.0);
}

FreshPair compareFreshInstances(const std::function<Recording()>& renderFresh, double sampleRate) {
    const Recording first = renderFresh();
    const Recording second = renderFresh();
    FreshPair pair;
    // When the samples match, distance stays 0 and the spectrum work is skipped.
    pair.deterministic = !compareSamples(first, second).differs;
    if (!pair.deterministic) {
        pair.distance = soundDistance(first, second, sampleRate);
    }
    return pair;
}

std::string decibelText(double db) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", db);
    return text;
}

std::string nonDeterministicNote(const FreshPair& pair) {
    return "note: not deterministic, two fresh instances given the same values and notes play "
           "different samples (" +
           decibelText(pair.distance) +
           " apart by level and spectrum); compared by level and spectrum instead";
}

}  // namespace orvanta::validate
