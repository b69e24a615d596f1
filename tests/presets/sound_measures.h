// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What a listener notices in a render, as numbers: the clicks that listen.py flags, and how far
// apart two sounds are.
#pragma once

#include <string>
#include <vector>

namespace orvanta::test {

// The worst one-frame jump, held against the largest steps of the 10 ms before and of the
// 10 ms after it (the smaller of the two ratios); only where both sides sound.
struct Click {
    double ratio = 0.0;
    double seconds = 0.0;
};
Click worstJump(const std::vector<float>& x, int rate);

// The worst start: a two-frame jump above 0.001 that is larger than every two-frame step of
// the 10 ms before it, held against the largest two-frame step of the 10 ms after it (from the
// fourth frame on). An instant attack on a tone caught mid-cycle shows here.
Click worstStart(const std::vector<float>& x, int rate);

// Third-octave band powers from 40 Hz up, frame by frame (2048-frame Hann windows, half
// overlapped), in dB below the whole render's power and no lower than -60 dB: the render's
// sound with its loudness taken out.
struct BandLevels {
    int bands = 0;
    std::vector<double> levels;  // frame after frame, `bands` values each
};
BandLevels bandLevels(const std::vector<float>& x, int rate);

// The mean log-spectral distance of two renders of the same notes, in dB: the RMS over the
// bands of their level difference, averaged over the frames in which either sounds.
double spectralDistance(const BandLevels& a, const BandLevels& b);

// True when a parameter's display text reads as a person would set the value: a word ("On",
// "-oo"), or a number of at most three significant digits ("0.005000", "-6.00000", "1.000000";
// not "0.004999" or "-6.02060").
bool readsAsSetByHand(const std::string& text);

}  // namespace orvanta::test
