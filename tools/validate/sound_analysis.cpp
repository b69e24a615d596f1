// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/sound_analysis.h"

#include <algorithm>
#include <cmath>

namespace orvanta::validate {
namespace {

// Turns sound into figures that can be compared: peak, onset frame, pitch and octave-band levels.
// mixDown flattens a recording to one channel, the shape the other measurements take. bandLevels
// runs those samples through one OctaveBand filter per octave and converts mean power to decibels,
// and levelDistance reduces two such results to a single number. Nothing is kept between calls,
// since a filter's memory lasts for one band's pass.
constexpr double kPi = 3.14159265358979323846;
constexpr double kSilentDb = -200.0;
// Bands this far below the loudest band do not count.
constexpr double kBandRange = 30.0;

// The cut-off meets the floor without a jump: a power of 1e-20 is exactly -200 dB. Zero power
// never reaches the logarithm.
double decibels(double power) {
    return power > 1e-20 ? 10.0 * std::log10(power) : kSilentDb;
}

// A band-pass biquad (constant peak gain) one octave wide.
class OctaveBand {
  public:
    OctaveBand(double centre, double sampleRate) {
        const double w = 2.0 * kPi * centre / sampleRate;
        const double alpha = std::sin(w) * std::sinh(std::log(2.0) / 2.0 * w / std::sin(w));
        const double a0 = 1.0 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2.0 * std::cos(w) / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double step(double x) {
        // The x1_ term is absent because its coefficient is zero in this filter; x1_ is kept only
        // to become x2_ on the next call.
        const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_, b2_, a1_, a2_;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

}  // namespace

std::vector<float> mixDown(const Recording& recording) {
    std::size_t frames = 0;
    for (const auto& channel : recording) {
        frames = std::max(frames, channel.size());
    }
    std::vector<float> mono(frames, 0.0f);
    for (const auto& channel : recording) {
        for (std::size_t i = 0; i < channel.size(); ++i) {
            // A plain sum, not an average: equal channels double, opposite ones cancel, and a
            // shorter channel counts as silence past its end.
            mono[i] += channel[i];
        }
    }
    return mono;
}

float peakOf(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
    float peak = 0.0f;
    for (std::size_t i = begin; i < std::min(end, samples.size()); ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
    }
    return peak;
}

long firstFrameAbove(const std::vector<float>& samples, std::size_t begin, float threshold) {
    for (std::size_t i = begin; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) >= threshold) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

double fundamentalHz(const std::vector<float>& samples, std::size_t begin, std::size_t window,
                     double sampleRate) {
    const auto minLag = static_cast<std::size_t>(sampleRate / 2000.0);
    const auto maxLag = static_cast<std::size_t>(sampleRate / 40.0);
    // The longest comparison reads samples[begin + window + maxLag], so that index must exist. A
    // minLag of at least 2 keeps best - 1 clear of lag 0 and leaves 0 free to mean "no dip found".
    if (begin + window + maxLag + 1 > samples.size() || minLag < 2) {
        return 0.0;
    }
    // The cumulative mean normalized difference of YIN.
    std::vector<double> difference(maxLag + 2, 0.0);
    for (std::size_t lag = 1; lag <= maxLag + 1; ++lag) {
        double sum = 0.0;
        for (std::size_t i = begin; i < begin + window; ++i) {
            const double d = static_cast<double>(samples[i]) - samples[i + lag];
            sum += d * d;
        }
        difference[lag] = sum;
    }
    std::vector<double> normalized(maxLag + 2, 1.0);
    double running = 0.0;
    for (std::size_t lag = 1; lag <= maxLag + 1; ++lag) {
        running += difference[lag];
        // Each difference is divided by the mean of those up to its lag. Silence has a running sum
        // of 0 and stays at 1.0, which ends up rejected as having no pitch.
        normalized[lag] =
            running > 0.0 ? difference[lag] * static_cast<double>(lag) / running : 1.0;
    }
    constexpr double kThreshold = 0.15;
    std::size_t best = 0;
    // Takes the first deep dip, not the deepest, because multiples of the period dip too and would
    // give a pitch an octave or more too low. The inner loop then walks down to the bottom of that
    // dip.
    for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
        if (normalized[lag] < kThreshold) {
            while (lag + 1 <= maxLag && normalized[lag + 1] < normalized[lag]) {
                ++lag;
            }
            best = lag;
            break;
        }
    }
    // With no dip under 0.15, the lowest point still counts as a weaker match up to 0.5.
    if (best == 0) {
        const auto lowest =
            std::min_element(normalized.begin() + static_cast<std::ptrdiff_t>(minLag),
                             normalized.begin() + static_cast<std::ptrdiff_t>(maxLag + 1));
        if (*lowest > 0.5) {
            return 0.0;
        }
        best = static_cast<std::size_t>(lowest - normalized.begin());
    }
    // The dip's position between samples.
    const double left = normalized[best - 1];
    const double centre = normalized[best];
    const double right = normalized[best + 1];
    const double curve = left - 2.0 * centre + right;
    // Vertex of the parabola through three points. Values 0.3, 0.1, 0.2 around lag 100 give a
    // curve of 0.3 and a shift of 0.17, so 48000 Hz yields about 479.2 Hz instead of 480.
    const double shift = curve > 0.0 ? 0.5 * (left - right) / curve : 0.0;
    return sampleRate / (static_cast<double>(best) + std::clamp(shift, -0.5, 0.5));
}

BandLevels bandLevels(const std::vector<float>& samples, double sampleRate) {
    BandLevels levels;
    const double count = std::max<double>(static_cast<double>(samples.size()), 1.0);
    double total = 0.0;
    // At 48 kHz the limit is 21600 Hz, giving eight bands; at 32 kHz it is 14400 Hz and the 16 kHz
    // band drops out.
    for (double centre = 125.0; centre < 0.45 * sampleRate && centre <= 16000.0; centre *= 2.0) {
        OctaveBand band(centre, sampleRate);
        double power = 0.0;
        for (float sample : samples) {
            const double y = band.step(sample);
            power += y * y;
        }
        total += power;
        levels.bands.push_back(decibels(power / count));
    }
    levels.overall = decibels(total / count);
    return levels;
}

double levelDistance(const BandLevels& a, const BandLevels& b) {
    double distance = std::fabs(a.overall - b.overall);
    // Two silent sounds match; one silent against one audible gets a fixed, large distance.
    if (a.overall <= kSilentDb || b.overall <= kSilentDb) {
        return a.overall == b.overall ? 0.0 : 200.0;
    }
    double loudest = kSilentDb;
    for (std::size_t i = 0; i < a.bands.size() && i < b.bands.size(); ++i) {
        loudest = std::max({loudest, a.bands[i], b.bands[i]});
    }
    for (std::size_t i = 0; i < a.bands.size() && i < b.bands.size(); ++i) {
        // The louder of the pair decides, so a band missing from one sound still counts. With the
        // loudest at -20 dB, -45 against -60 adds a distance of 15, while -55 against -70 is
        // ignored.
        if (std::max(a.bands[i], b.bands[i]) > loudest - kBandRange) {
            distance = std::max(distance, std::fabs(a.bands[i] - b.bands[i]));
        }
    }
    return distance;
}

}  // namespace orvanta::validate
