// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What a render loop works on, and the loop the engine ships: it renders `frames` frames of the
// voices into both outputs (the same samples; they may be one buffer), steps the voices'
// envelopes, the shared filter and the time base, and applies no events (the engine splits the
// block at its events and calls the loop in between).
#pragma once

#include <cstdint>

#include "engine/render_scratch.h"
#include "engine/shared_lowpass.h"
#include "engine/voice_pool.h"
#include "params/param_table.h"

namespace orvanta {

struct EngineState {
    VoicePool voices{};
    LowpassState filter;
    std::int64_t sampleCounter = 0;  // frames rendered since the reset: the time base
    float sampleRate = 44100.0f;
};

using RenderLoop = void (*)(EngineState& state, const ParamTable& params, RenderScratch& scratch,
                            float* left, float* right, int frames);

// The vectorised loop for the best instruction set this processor has. Call it from a thread
// that may take its time (it detects the processor on first use), not from the audio thread.
RenderLoop fastRenderLoop();

// The instruction sets the vectorised loop is compiled for, and those this processor runs, as
// Highway's target bits; the loop of one instruction set (nullptr if it is not compiled in).
std::int64_t compiledRenderTargets();
std::int64_t processorRenderTargets();
RenderLoop fastRenderLoopFor(std::int64_t target);

}  // namespace orvanta
