// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/engine/engine_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "params/param_ids.h"
#include "params/synth_variant.h"

namespace orvanta::test {

// Drives a synth engine for the tests: it writes parameters, delivers MIDI, renders audio into
// vectors and measures the result. Notes go through send() and wait in the engine until the next
// rendered block, where their deltaFrames count from that block's start. render() builds on
// renderStereo(), and a render of 0 frames applies waiting events without producing audio.
void EngineRig::setReal(int index, float value) {
    const ParamDesc& row = params.row(index);
    // No clamping: with a range of 0 to 2, a value of 3 is passed on as 1.5, which lets tests go
    // beyond the range.
    const double normalized = (static_cast<double>(value) - row.minValue) /
                              (static_cast<double>(row.maxValue) - row.minValue);
    params.updateRealValue(index, static_cast<float>(normalized));
}

void EngineRig::send(const std::vector<MidiMessage>& messages) {
    engine.processEvents(messages);
}

void EngineRig::noteOn(int note, int velocity, int deltaFrames, int channel) {
    // The channel is ORed into the status byte, so it must stay within 0 to 15; channel 2 gives
    // 0x92.
    send({{deltaFrames, static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(note),
           static_cast<std::uint8_t>(velocity)}});
}

void EngineRig::noteOff(int note, int deltaFrames, int channel) {
    send({{deltaFrames, static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(note),
           64}});
}

Stereo EngineRig::renderStereo(int frames, int blockSize) {
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    // The loop below makes no engine call for 0 frames, so this branch makes one, with valid
    // pointers because an empty vector's data() may be null.
    if (frames == 0) {
        float unused = 0.0f;
        float* channels[2] = {&unused, &unused};
        engine.processReplacing(channels, 0);  // applies the queued events
    }
    for (int done = 0; done < frames; done += blockSize) {
        // The last block takes what is left: 150 frames in blocks of 64 render as 64, 64 and 22.
        // blockSize must be positive for the loop to advance.
        const int n = std::min(blockSize, frames - done);
        float* channels[2] = {out.left.data() + done, out.right.data() + done};
        engine.processReplacing(channels, n);
    }
    return out;
}

std::vector<float> EngineRig::render(int frames, int blockSize) {
    Stereo out = renderStereo(frames, blockSize);
    // The comparison is exact, and a NaN also fails it. EXPECT lets the render return its samples
    // after a failure.
    EXPECT_TRUE(out.left == out.right) << "the two outputs differ";
    return out.left;
}

void EngineRig::usePureTone() {
    if constexpr (kSynthVariant == SynthVariant::Subtractive) {
        setReal(param::kNoise, 0);
        setReal(param::kTremolo, 0);
    } else {
        setReal(param::kAmp1, 1);
        setReal(param::kAmp2, 0);
        setReal(param::kAmp3, 0);
        setReal(param::kAmp4, 0);
    }
    setReal(param::kFilterBypass, 1);
}

float EngineRig::pureToneAmplitude() {
    // Holds only with the levels that usePureTone() sets.
    return kSynthVariant == SynthVariant::Subtractive ? 1.0f : 0.25f;
}

double measureFrequency(const std::vector<float>& signal, double sampleRate) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < signal.size(); ++i) {
        // Strict on one side only, so a sample of exactly 0 counts once: -1, 0, 1 is one crossing.
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f) {
            // The signs differ, so the divisor is never 0. Samples -1 and 3 put the crossing 0.25
            // frames after the first.
            const double at = (i - 1) + signal[i - 1] / (double(signal[i - 1]) - signal[i]);
            if (first < 0.0) {
                first = at;
            }
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0.0;
    }
    // n crossings span n - 1 periods: crossings at 10, 110 and 210 at 44100 Hz give 2 * 44100 /
    // 200 = 441 Hz.
    return (crossings - 1) * sampleRate / (last - first);
}

double rms(const std::vector<float>& signal, std::size_t begin, std::size_t end) {
    // Lets the default end of SIZE_MAX mean the whole signal.
    end = std::min(end, signal.size());
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        sum += double(signal[i]) * signal[i];
    }
    // An empty or reversed range gives 0; the test also keeps the unsigned subtraction from
    // wrapping.
    return end > begin ? std::sqrt(sum / (end - begin)) : 0.0;
}

}  // namespace orvanta::test
