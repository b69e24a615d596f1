// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks a file a host exported: silent before a note's onset, sounding after it, at the
// note's pitch. Arguments: WAV file, onset in seconds, expected frequency in hertz.
// Prints what it measured; the exit status is 0 only when all three hold.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double rmsOf(const std::vector<float>& mono, std::size_t begin, std::size_t end) {
    double sum = 0.0;
    for (std::size_t i = begin; i < end && i < mono.size(); ++i) {
        sum += double(mono[i]) * mono[i];
    }
    return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
}

// The frequency, in steps of a hertz, with the most energy in mono[begin, begin + count).
double strongestFrequency(const std::vector<float>& mono, std::size_t begin, std::size_t count,
                          double rate, double low, double high) {
    double best = low;
    double bestPower = -1.0;
    for (double f = low; f <= high; f += 1.0) {
        double re = 0.0, im = 0.0;
        const double step = 2.0 * M_PI * f / rate;
        for (std::size_t i = 0; i < count; ++i) {
            const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(count));
            re += window * mono[begin + i] * std::cos(step * double(i));
            im += window * mono[begin + i] * std::sin(step * double(i));
        }
        if (re * re + im * im > bestPower) {
            bestPower = re * re + im * im;
            best = f;
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE ONSET_SECONDS HERTZ\n", argv[0]);
        return 2;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(argv[1], SFM_READ, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "%s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    std::vector<float> frames(std::size_t(info.frames) * std::size_t(info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    std::vector<float> mono(std::size_t(info.frames));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        for (int c = 0; c < info.channels; ++c) {
            mono[i] += frames[i * std::size_t(info.channels) + std::size_t(c)] / info.channels;
        }
    }
    const double rate = info.samplerate;
    const auto onset = static_cast<std::size_t>(std::atof(argv[2]) * rate);
    const double expected = std::atof(argv[3]);
    const auto window = static_cast<std::size_t>(0.25 * rate);
    const std::size_t from = onset + window / 2;
    if (from + window > mono.size()) {
        std::printf("too short: %lld frames\n", static_cast<long long>(info.frames));
        return 1;
    }
    const double before = rmsOf(mono, 0, onset > 64 ? onset - 64 : 0);
    const double after = rmsOf(mono, from, from + window);
    const double pitch = strongestFrequency(mono, from, window, rate, expected / 2, expected * 2);
    std::printf("%d channels, %d Hz, rms before onset %g, after %g, pitch %g Hz\n", info.channels,
                info.samplerate, before, after, pitch);
    return before == 0.0 && after > 1e-3 && std::fabs(pitch - expected) <= 2.0 ? 0 : 1;
}
