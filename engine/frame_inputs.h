// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What every voice of a frame reads: the time and the parameters of the frame loop.
#pragma once

namespace orvanta {

struct FrameInputs {
    double time;  // seconds since the engine was reset
    float sampleRate;
    float volume;
    float filterBypass;
    float filterQuality;
    // Subtractive
    float noise;
    float tremolo;
    float vcfLfo;
    float lfoFrequency;
    float lfo;  // sin(2 pi LFOfreq t), the same for every voice; set by computeLfo
    // Additive
    float harmonicAmp[4];
};

}  // namespace orvanta
