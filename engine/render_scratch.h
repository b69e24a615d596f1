// Working memory of the vectorised render loop for one chunk of frames, owned by each engine so
// that rendering never allocates. Nothing in it outlives a chunk but the note tangents, which
// are recomputed whenever what they are of changes.
#pragma once

#include <cmath>

#include "engine/shared_lowpass.h"
#include "engine/voice_state.h"

namespace orvanta {

// Frames rendered together. A multiple of every vector width in use; small enough that a chunk's
// working values stay in the first-level cache.
constexpr int kChunkFrames = 32;

// One voice's filter steps over a chunk, formed ahead of the serial part of the filter.
struct FilterSteps {
    double direct[kChunkFrames];  // a1 x
    double feedZ1[kChunkFrames];  // a2 x - b1 a1 x
    double feedZ2[kChunkFrames];  // a3 x - b2 a1 x
    double b1[kChunkFrames];
    double b2[kChunkFrames];
    double reach[kChunkFrames];  // of the state after the step
};

// One sounding voice over a chunk.
struct VoiceChunk {
    float signal[kChunkFrames];  // oscillator, tremolo, then filter output
    float amp[kChunkFrames];     // amplitude envelope level after each frame's step
    float filterLevel[kChunkFrames];
    FilterSteps filter;
};

// The chain of the filtered voices over each frame of a chunk: the map ChainMap holds for one
// frame, and the terms of the voices' inputs.
struct ChainMaps {
    double m11[kChunkFrames];
    double m12[kChunkFrames];
    double m21[kChunkFrames];
    double m22[kChunkFrames];
    double det[kChunkFrames];
    // What the voices' inputs add to the state over the frame.
    double c1[kChunkFrames];
    double c2[kChunkFrames];
    // The factor for the state before each step of a frame: 1 where the chain does not grow.
    double stateScale[kChunkFrames];
    // The state at the start of each frame.
    double z1[kChunkFrames];
    double z2[kChunkFrames];
};

// The tangent of each slot's note angle (lowpassAngle of its frequency), kept from chunk to
// chunk while the note and the sample rate stay.
struct NoteTangents {
    float frequency[kNumVoices];
    float sampleRate[kNumVoices];
    double tangent[kNumVoices];

    double of(int slot, float f, float fs) {
        if (frequency[slot] != f || sampleRate[slot] != fs) {
            frequency[slot] = f;
            sampleRate[slot] = fs;
            tangent[slot] = std::tan(lowpassAngle(f, fs));
        }
        return tangent[slot];
    }
};

struct alignas(64) RenderScratch {
    double time[kChunkFrames];
    float lfo[kChunkFrames];
    float cotangent[kChunkFrames];
    float mix[kChunkFrames];
    VoiceChunk voice[kNumVoices];
    ChainMaps chain;
    int sounding[kNumVoices];  // slots of the sounding voices, in slot order
    VoiceChunk* soundingVoice[kNumVoices];
    NoteTangents noteTangents;
};

}  // namespace orvanta
