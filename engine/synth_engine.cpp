#include "engine/synth_engine.h"

#include <cmath>

#include "engine/denormal_mode.h"
#include "engine/voice_chain.h"

namespace orvanta {

SynthEngine::SynthEngine(const ParamTable& params) : params_(params) {
    resetEngine(44100.0f);
}

void SynthEngine::resetEngine(float sampleRate) {
    voices_ = {};
    sampleCounter_ = 0;
    filter_ = {};
    queue_.clear();
    engineSampleRate_ = 44100.0f;
    setSampleRate(sampleRate);
}

void SynthEngine::setSampleRate(float sampleRate) {
    if (sampleRate > 0.0f && std::isfinite(sampleRate)) {
        engineSampleRate_ = sampleRate;
    }
}

void SynthEngine::processReplacing(float** outputs, VstInt32 sampleFrames) {
    const ScopedDenormalFlush flush;
    const int frames = sampleFrames > 0 ? sampleFrames : 0;
    float* left = outputs[0];
    float* right = outputs[1];
    int done = 0;
    for (int e = 0; e < queue_.size(); ++e) {
        const QueuedEvent& event = queue_[e];
        const int at = event.frame < frames ? event.frame : frames;
        renderFrames(left, right, done, at);
        done = at;
        applyMessage(event.message);
    }
    queue_.clear();
    renderFrames(left, right, done, frames);
}

void SynthEngine::renderFrames(float* left, float* right, int begin, int end) {
    for (int frame = begin; frame < end; ++frame) {
        FrameInputs in = readFrameInputs(params_, sampleCounter_, engineSampleRate_);
        bool lfoReady = false;
        float mix = 0.0f;
        for (VoiceState& v : voices_) {
            // Skipping a silent voice gives exactly the mix that rendering it would.
            if (voiceIsSilent(v, in)) {
                continue;
            }
            if (!lfoReady) {
                computeLfo(in);
                lfoReady = true;
            }
            mix += in.volume * renderVoice(v, in, filter_);
        }
        // Levels and volumes far outside their ranges can still overflow the product.
        if (!std::isfinite(mix)) {
            mix = 0.0f;
        }
        left[frame] = mix;
        right[frame] = mix;
        ++sampleCounter_;
    }
}

}  // namespace orvanta
