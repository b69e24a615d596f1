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
    queueCarriedOver_ = false;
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

void SynthEngine::processReplacing(float** outputs, std::int32_t sampleFrames, bool endsBlock) {
    const ScopedDenormalFlush flush;
    const int frames = sampleFrames > 0 ? sampleFrames : 0;
    float* left = outputs[0];
    float* right = outputs[1];
    int done = 0;
    int applied = 0;
    for (; applied < queue_.size() && queue_[applied].frame < frames; ++applied) {
        const QueuedEvent& event = queue_[applied];
        render(left, right, done, event.frame);
        done = event.frame;
        applyMessage(event.message);
    }
    render(left, right, done, frames);
    queue_.dropAndShift(applied, frames);
    if (endsBlock) {
        applyQueued();
    }
    queueCarriedOver_ = queue_.size() > 0;
}

void SynthEngine::applyQueued() {
    for (int e = 0; e < queue_.size(); ++e) {
        applyMessage(queue_[e].message);
    }
    queue_.clear();
    queueCarriedOver_ = false;
}

void SynthEngine::render(float* left, float* right, int begin, int end) {
    if (end > begin) {
        renderLoop_(state_, params_, scratch_, left + begin, right + begin, end - begin);
    }
}

}  // namespace orvanta
