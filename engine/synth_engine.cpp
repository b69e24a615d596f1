#include "engine/synth_engine.h"

#include <cmath>

#include "engine/denormal_mode.h"

namespace orvanta {

SynthEngine::SynthEngine(const ParamTable& params)
    : params_(params), renderLoop_(fastRenderLoop()) {
    resetEngine(44100.0f);
}

void SynthEngine::resetEngine(float sampleRate) {
    state_ = EngineState{};
    queue_.clear();
    setSampleRate(sampleRate);
}

void SynthEngine::setSampleRate(float sampleRate) {
    if (sampleRate > 0.0f && std::isfinite(sampleRate)) {
        state_.sampleRate = sampleRate;
    }
}

std::array<VoiceState, kNumVoices> SynthEngine::voices() const {
    std::array<VoiceState, kNumVoices> all;
    for (int slot = 0; slot < kNumVoices; ++slot) {
        all[slot] = state_.voices.load(slot);
    }
    return all;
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
        render(left, right, done, at);
        done = at;
        applyMessage(event.message);
    }
    queue_.clear();
    render(left, right, done, frames);
}

void SynthEngine::render(float* left, float* right, int begin, int end) {
    if (end > begin) {
        renderLoop_(state_, params_, scratch_, left + begin, right + begin, end - begin);
    }
}

}  // namespace orvanta
