// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/presets/sound_measures.h"

#include <fftw3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <numbers>

namespace orvanta::test {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kFrameSize = 2048;
constexpr int kHop = kFrameSize / 2;
constexpr double kLowestBandHz = 40.0;
// Also the mark of silence: bandLevels clamps to this value and spectralDistance counts a band as
// sounding only above it, so both must use the same constant.
constexpr double kFloorDb = -60.0;

// runs[i] = the largest of d[i], ..., d[i + width - 1].
std::vector<double> slidingMax(const std::vector<double>& d, std::size_t width) {
    // Takes linear time, as each index enters the window once and leaves at most once. The width
    // must be at least 1, which both callers ensure. {1, 3, 2} with width 2 gives {3, 3}.
    std::vector<double> runs;
    if (d.size() < width) {
        return runs;
    }
    runs.resize(d.size() - width + 1);
    std::deque<std::size_t> window;  // indices of falling values
    for (std::size_t i = 0; i < d.size(); ++i) {
        // A value no larger than the new one can never be a later maximum, since the new one stays
        // in the window longer. What remains falls from front to back, so the front is the
        // largest.
        while (!window.empty() && d[window.back()] <= d[i]) {
            window.pop_back();
        }
        window.push_back(i);
        if (window.front() + width <= i) {
            window.pop_front();
        }
        if (i + 1 >= width) {
            runs[i + 1 - width] = d[window.front()];
        }
    }
    return runs;
}

std::vector<double> steps(const std::vector<float>& x, std::size_t span) {
    std::vector<double> d;
    for (std::size_t i = 0; i + span < x.size(); ++i) {
        d.push_back(std::fabs(static_cast<double>(x[i + span]) - x[i]));
    }
    return d;
}

}  // namespace

Click worstJump(const std::vector<float>& x, int rate) {
    const std::vector<double> d = steps(x, 1);
    const std::size_t w = std::max(1, rate / 100);
    Click worst;
    if (d.size() <= 2 * w + 1) {
        return worst;
    }
    const std::vector<double> runs = slidingMax(d, w);
    // runs[i - w] covers the w steps before step i and runs[i + 1] the w steps after it, so a step
    // is never held against itself. The loop bounds keep both runs inside d.
    for (std::size_t i = w; i + w < d.size(); ++i) {
        const double before = runs[i - w];
        const double after = runs[i + 1];
        if (std::min(before, after) <= 1e-4) {
            continue;
        }
        // A step that is large against one side only is an ordinary start or stop: 0.3 after steps
        // of 0.01 and before steps of 0.1 gives min(30, 3) = 3.
        const double ratio = std::min(d[i] / before, d[i] / after);
        if (ratio > worst.ratio) {
            worst = {ratio, static_cast<double>(i + 1) / rate};
        }
    }
    return worst;
}

Click worstStart(const std::vector<float>& x, int rate) {
    const std::vector<double> d = steps(x, 2);
    const std::size_t w = std::max(4, rate / 100);
    Click worst;
    if (d.size() <= 2 * w + 4) {
        return worst;
    }
    const std::vector<double> runs = slidingMax(d, w);
    for (std::size_t i = w; i + w + 4 < d.size(); ++i) {
        const double current = d[i];
        if (!(current > 1e-3 && runs[i - w] < current)) {
            continue;
        }
        // Two-frame steps overlap, so those right after i may still contain the jump; the run from
        // i + 4 leaves them out. The lower limit prevents a division by zero when silence follows.
        const double ratio = current / std::max(runs[i + 4], 1e-12);
        if (ratio > worst.ratio) {
            worst = {ratio, static_cast<double>(i + 1) / rate};
        }
    }
    return worst;
}

BandLevels bandLevels(const std::vector<float>& x, int rate) {
    std::vector<double> edges;
    for (int i = 0; kLowestBandHz * std::pow(2.0, i / 3.0) < rate / 2.0; ++i) {
        edges.push_back(kLowestBandHz * std::pow(2.0, i / 3.0));
    }
    // The last band is cut off at half the rate: at 44100 Hz there are 28 bands, the last from
    // 20480 to 22050 Hz.
    edges.push_back(rate / 2.0);
    BandLevels result;
    result.bands = static_cast<int>(edges.size()) - 1;
    if (x.size() < static_cast<std::size_t>(kFrameSize)) {
        return result;
    }
    const std::size_t frames = (x.size() - kFrameSize) / kHop + 1;

    std::vector<double> in(kFrameSize);
    fftw_complex* out = fftw_alloc_complex(kFrameSize / 2 + 1);
    // The plan is tied to these two buffers, so each frame is copied into the same input, which
    // must not be resized while the plan is in use.
    fftw_plan plan = fftw_plan_dft_r2c_1d(kFrameSize, in.data(), out, FFTW_ESTIMATE);
    std::vector<double> power(frames * result.bands, 0.0);
    double total = 0.0;
    for (std::size_t f = 0; f < frames; ++f) {
        for (int n = 0; n < kFrameSize; ++n) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * n / (kFrameSize - 1));
            in[n] = hann * x[f * kHop + n];
        }
        fftw_execute(plan);
        for (int k = 0; k <= kFrameSize / 2; ++k) {
            const double hz = static_cast<double>(k) * rate / kFrameSize;
            // Finds the last edge not above hz. Bins below 40 Hz give -1 and the bin at exactly
            // half the rate gives result.bands; both are skipped.
            const auto band = std::upper_bound(edges.begin(), edges.end(), hz) - edges.begin() - 1;
            if (band < 0 || band >= result.bands) {
                continue;
            }
            const double p = out[k][0] * out[k][0] + out[k][1] * out[k][1];
            power[f * result.bands + band] += p;
            total += p;
        }
    }
    fftw_destroy_plan(plan);
    fftw_free(out);

    // Doubling a render's amplitude adds about 6 dB to this and to each band's power, so loudness
    // cancels out in the difference. The tiny addend keeps the logarithm finite at zero power.
    const double totalDb = 10.0 * std::log10(total + 1e-30);
    result.levels.resize(power.size());
    for (std::size_t i = 0; i < power.size(); ++i) {
        result.levels[i] = std::max(10.0 * std::log10(power[i] + 1e-30) - totalDb, kFloorDb);
    }
    return result;
}

double spectralDistance(const BandLevels& a, const BandLevels& b) {
    const std::size_t bands = static_cast<std::size_t>(a.bands);
    // Both inputs must come from the same rate, as b is read with a's band count. Only frames
    // present in both are compared; if there are none, the result is 0.
    const std::size_t frames =
        std::min(a.levels.size(), b.levels.size()) / std::max<std::size_t>(bands, 1);
    double sum = 0.0;
    int sounding = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        double squares = 0.0;
        bool either = false;
        for (std::size_t k = 0; k < bands; ++k) {
            const double la = a.levels[f * bands + k];
            const double lb = b.levels[f * bands + k];
            either = either || la > kFloorDb || lb > kFloorDb;
            squares += (la - lb) * (la - lb);
        }
        // Frames at the floor in both are left out, so shared silence does not lower the mean.
        if (either) {
            sum += std::sqrt(squares / static_cast<double>(bands));
            ++sounding;
        }
    }
    return sounding > 0 ? sum / sounding : 0.0;
}

bool readsAsSetByHand(const std::string& text) {
    if (std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return !text.empty();
    }
    std::string digits = text;
    if (!digits.empty() && digits.front() == '-') {
        digits.erase(0, 1);
    }
    if (digits.find('.') != std::string::npos) {
        // "0.005000" becomes "0.005". Only text with a point loses its trailing zeros, so "1000"
        // keeps four digits and fails.
        digits.erase(digits.find_last_not_of('0') + 1);
        if (!digits.empty() && digits.back() == '.') {
            digits.pop_back();
        }
    }
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    // Leading zeros do not count: "0005" becomes "5". Zero itself becomes empty and passes.
    digits.erase(0, digits.find_first_not_of('0'));
    return digits.size() <= 3 && std::all_of(digits.begin(), digits.end(),
                                             [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace orvanta::test
