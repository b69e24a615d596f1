#include "engine/reference/reference_render_loop.h"

#include <array>
#include <cmath>

#include "engine/voice_chain.h"

namespace orvanta {

void referenceRenderLoop(EngineState& state, const ParamTable& params, RenderScratch& /*scratch*/,
                         float* left, float* right, int frames) {
    std::array<VoiceState, kNumVoices> voices;
    for (int slot = 0; slot < kNumVoices; ++slot) {
        voices[slot] = state.voices.load(slot);
    }
    for (int frame = 0; frame < frames; ++frame) {
        FrameInputs in = readFrameInputs(params, state.sampleCounter, state.sampleRate);
        bool lfoReady = false;
        float mix = 0.0f;
        for (VoiceState& v : voices) {
            // Skipping a silent voice gives exactly the mix that rendering it would.
            if (voiceIsSilent(v, in)) {
                continue;
            }
            if (!lfoReady) {
                computeLfo(in);
                lfoReady = true;
            }
            mix += in.volume * renderVoice(v, in, state.filter);
        }
        // Levels and volumes far outside their ranges can still overflow the product.
        if (!std::isfinite(mix)) {
            mix = 0.0f;
        }
        left[frame] = mix;
        right[frame] = mix;
        ++state.sampleCounter;
    }
    for (int slot = 0; slot < kNumVoices; ++slot) {
        state.voices.store(slot, voices[slot]);
    }
}

}  // namespace orvanta
