// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A parameter table and an engine over it, with helpers to send MIDI and render audio.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/midi_message.h"
#include "engine/synth_engine.h"
#include "params/param_table.h"

namespace orvanta::test {

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

class EngineRig {
  public:
    explicit EngineRig(float sampleRate = 44100.0f) : engine(params) {
        engine.resetEngine(sampleRate);
    }

    // Sets a parameter to a real value through the table's own mapping.
    void setReal(int index, float value);

    void send(const std::vector<MidiMessage>& messages);
    void noteOn(int note, int velocity = 127, int deltaFrames = 0, int channel = 0);
    void noteOff(int note, int deltaFrames = 0, int channel = 0);

    // Renders `frames` frames in blocks of `blockSize` and returns both channels.
    Stereo renderStereo(int frames, int blockSize = 64);
    // Renders and returns the left channel; fails the test if the channels ever differ.
    std::vector<float> render(int frames, int blockSize = 64);
    // Sets the parameters that make every voice a plain sine of its note, unfiltered.
    void usePureTone();
    // The peak of that plain sine at an amplitude level of 1.
    static float pureToneAmplitude();

    ParamTable params;
    SynthEngine engine;
};

// Frequency of a signal from its rising zero crossings, interpolated between frames.
double measureFrequency(const std::vector<float>& signal, double sampleRate);
double rms(const std::vector<float>& signal, std::size_t begin = 0, std::size_t end = SIZE_MAX);

}  // namespace orvanta::test
