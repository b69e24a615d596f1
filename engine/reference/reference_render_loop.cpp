// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/reference/reference_render_loop.h"

#include <array>
#include <cmath>

#include "engine/voice_chain.h"

namespace orvanta {

// Each frame takes two passes: the first prepares the sounding voices and gathers them in one
// chain, the second finishes them through the shared filter, because the state scale is known only
// once the chain is complete.
void referenceRenderLoop(EngineState& state, const ParamTable& params, RenderScratch& /*scratch*/,
                         float* left, float* right, int frames) {
    std::array<VoiceState, kNumVoices> voices;
    for (int slot = 0; slot < kNumVoices; ++slot) {
        voices[slot] = state.voices.load(slot);
    }
    for (int frame = 0; frame < frames; ++frame) {
        FrameInputs in = readFrameInputs(params, state.sampleCounter, state.sampleRate);
        bool lfoReady = false;
        FrameChain chain;
        VoiceFilterStep steps[kNumVoices];
        bool sounding[kNumVoices];
        for (int slot = 0; slot < kNumVoices; ++slot) {
            VoiceState& v = voices[slot];
            // Skipping a silent voice gives exactly the mix that rendering it would.
            sounding[slot] = !voiceIsSilent(v, in);
            if (!sounding[slot]) {
                continue;
            }
            // The first sounding voice computes the LFO for the whole frame; a frame with none
            // skips the sine.
            if (!lfoReady) {
                computeLfo(in);
                lfoReady = true;
            }
            steps[slot] = prepareVoice(v, in, chain);
        }
        const double stateScale = chain.stepScale();
        float mix = 0.0f;
        for (int slot = 0; slot < kNumVoices; ++slot) {
            // A silent slot's step was left unset, so it must not be read.
            if (sounding[slot]) {
                mix += in.volume * finishVoice(voices[slot], steps[slot], state.filter, stateScale);
            }
        }
        // The filter state carries into the next frame, so it is checked even when the mix is
        // finite.
        restartIfNotFinite(state.filter);
        // Levels and volumes far outside their ranges can still overflow the product.
        if (!std::isfinite(mix)) {
            mix = 0.0f;
        }
        left[frame] = mix;
        right[frame] = mix;
        // Silent frames count too: noteOn derives its phase time from this counter.
        ++state.sampleCounter;
    }
    // Until here the pool holds the levels from before the call.
    for (int slot = 0; slot < kNumVoices; ++slot) {
        state.voices.store(slot, voices[slot]);
    }
}

}  // namespace orvanta
