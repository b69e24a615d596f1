// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Working memory of the vectorised render loop for one chunk of frames, owned by each engine so
// that rendering never allocates. Nothing in it outlives a chunk but the note tangents, the
// steady and following filters' terms and the noise oscillator's rotations, which are recomputed
// whenever what they are of changes.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/following_filter.h"
#include "engine/shared_lowpass.h"
#include "engine/voice_state.h"

namespace orvanta {

// Frames rendered together. A multiple of every vector width in use; 64 rather than 32 halves
// each chunk's fixed cost (about a tenth faster with ten voices) although ten voices' working
// values then reach just past a 32 KB first-level cache.
constexpr int kChunkFrames = 64;

// One voice's filter steps over a chunk, formed ahead of the serial part of the filter.
struct FilterSteps {
    double direct[kChunkFrames];  // a1 x
    // b1, b2 and the reach of the state after the step, frame by frame: the voice's own frames
    // below, or the terms of a steady filter that stay from chunk to chunk.
    const double* b1;
    const double* b2;
    const double* reach;
    double smallestReach;  // of the chunk's frames
    // Whether b1, b2 and the reach are the same in every frame (a steady filter's terms).
    bool steady;
    // A steady filter's 2 - b1 and 1 - b2.
    double twoLessB1;
    double oneLessB2;
    double frameB1[kChunkFrames];
    double frameB2[kChunkFrames];
    double frameReach[kChunkFrames];
    // f1 + the previous step's f2, which the chain's recurrence in z1 adds at this step.
    double chainFeed[kChunkFrames];
};

// The terms of a voice's filter whose cutoff stays put, kept while what they are of stays.
struct SteadyFilter {
    bool valid;
    float frequency;
    float filterLevel;
    float filterQuality;
    float sampleRate;
    double inputBound;
    bool broadband;
    double a1;
    double twoLessB1;  // 2 - b1
    double oneLessB2;  // 1 - b2
    double b1[kChunkFrames];
    double b2[kChunkFrames];
    double reach[kChunkFrames];
};

// One sounding voice over a chunk.
struct VoiceChunk {
    float signal[kChunkFrames];  // oscillator, tremolo, then filter output
    float amp[kChunkFrames];     // amplitude envelope level after each frame's step
    float filterLevel[kChunkFrames];
    FilterSteps filter;
    // Whether `amp` and `filterLevel` hold one level in every frame from an earlier chunk, and
    // its bits: a level that stays is not written again.
    bool ampHeld;
    bool filterLevelHeld;
    std::uint32_t ampHeldBits;
    std::uint32_t filterLevelHeldBits;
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
    // A bound on every step's a1 x (1 - b2) in the chunk.
    double feedBound;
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

// The noise oscillator's scaling sine is turned from a seed over groups of frames (four, or a
// double vector where that holds more), seeded exactly at every segment of frames. Both are
// counted from frame 0 of the time base, so that a sample does not depend on where a block or a
// chunk begins. Each group is turned from the seed directly, so a longer segment costs no
// accuracy; 256 frames rather than 64 takes three quarters of the seeds' double-precision sines
// off ten noise voices' time (about 5 %).
constexpr int kNoiseSegmentFrames = 256;
constexpr int kNoiseMaxGroupFrames = 8;
constexpr int kNoiseMaxSegmentGroups = kNoiseSegmentFrames / 4;

// One slot's scaling sines: the turn of each group of a segment from the segment's first, and
// the seed of the last segment reached, the exact sine and cosine of each frame of its first
// group. Both are of the frequency, the rate and the frame alone, so a new note needs no reset;
// what they are of is checked at every chunk.
struct NoiseRotation {
    bool valid;
    double frequency;
    float sampleRate;
    double turnCycles[kNoiseMaxSegmentGroups];  // group x frames per group x frequency / rate
    double turnSine[kNoiseMaxSegmentGroups];
    double turnCosine[kNoiseMaxSegmentGroups];
    std::int64_t segment;  // the segment seeded below; -1 for none
    double seedSine[kNoiseMaxGroupFrames];
    double seedCosine[kNoiseMaxGroupFrames];
    // 2 pi times the seed's sine and cosine: turned, the slope of the scaling sine in cycles.
    double seedSlopeSine[kNoiseMaxGroupFrames];
    double seedSlopeCosine[kNoiseMaxGroupFrames];
    double seedCycles[kNoiseMaxGroupFrames];
    // Whether the segment's cycles stay so few that a first-order correction is enough.
    bool firstOrder;
};

// Where the chunk is in the time base and which slot is being filled, the time of the chunk's
// frames from the group that holds its first, and each slot's rotation.
struct NoiseScales {
    std::int64_t chunkStart;
    int slot;
    double groupTime[kChunkFrames + 2 * kNoiseMaxGroupFrames];
    double fractions[kChunkFrames + 2 * kNoiseMaxGroupFrames];
    NoiseRotation voice[kNumVoices];
};

struct alignas(64) RenderScratch {
    double time[kChunkFrames];
    float lfo[kChunkFrames];
    float cotangent[kChunkFrames];
    float angleOffset[kChunkFrames];  // of a cutoff that follows the LFO, from its note's
    float mix[kChunkFrames];
    // The reach of every frame when the filter's input is broadband.
    double broadbandReach[kChunkFrames];
    VoiceChunk voice[kNumVoices];
    ChainMaps chain;
    int sounding[kNumVoices];  // slots of the sounding voices, in slot order
    VoiceChunk* soundingVoice[kNumVoices];
    NoteTangents noteTangents;
    SteadyFilter steady[kNumVoices];
    FollowingFilter following[kNumVoices];
    NoiseScales noise;
};

}  // namespace orvanta
