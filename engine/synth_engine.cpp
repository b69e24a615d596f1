// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/synth_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/denormal_mode.h"

namespace orvanta {

// Splits each block at its queued events and renders the stretches between them, so a message acts
// at its own frame. Blocks shorter than a chunk are served from a window rendered ahead into the
// second state, while the live state waits at the window's first frame. Whatever reads or changes
// the live state must therefore settle the window first through catchUp or current.
SynthEngine::SynthEngine(const ParamTable& params)
    : params_(params), renderLoop_(fastRenderLoop()) {
    resetEngine(44100.0f);
}

void SynthEngine::resetEngine(float sampleRate) {
    // The other state keeps its old contents; with the window size at 0, nothing reads it before
    // renderAhead overwrites it.
    state() = EngineState{};
    ahead_.size = 0;
    ahead_.used = 0;
    queue_.clear();
    queueCarriedOver_ = false;
    setSampleRate(sampleRate);
}

void SynthEngine::changeSampleRate(float sampleRate) {
    if (sampleRate > 0.0f && std::isfinite(sampleRate)) {
        catchUp();
        state().sampleRate = sampleRate;
    }
}

std::array<VoiceState, kNumVoices> SynthEngine::voices() const {
    const EngineState& state = current();
    std::array<VoiceState, kNumVoices> all;
    for (int slot = 0; slot < kNumVoices; ++slot) {
        all[slot] = state.voices.load(slot);
    }
    return all;
}

void SynthEngine::processBlock(float** outputs, std::int32_t sampleFrames, bool endsBlock) {
    const int frames = sampleFrames > 0 ? sampleFrames : 0;
    const ScopedDenormalFlush flush;
    smallBlock_ = frames < kChunkFrames;
    float* left = outputs[0];
    float* right = outputs[1];
    int done = 0;
    int applied = 0;
    for (; applied < queue_.size() && queue_[applied].frame < frames; ++applied) {
        const QueuedEvent& event = queue_[applied];
        // Dense MIDI often repeats what is already so; the block need not be split for it.
        if (changesNothing(event.message)) {
            // `done` stays put, so the next render spans this frame, yet the event still counts as
            // applied and leaves the queue.
            continue;
        }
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
    if (ahead_.size > ahead_.used && end > begin) {
        const int n = std::min(end - begin, ahead_.size - ahead_.used);
        const float* from = ahead_.samples + ahead_.used;
        copyShort(from, n, left + begin);
        copyShort(from, n, right + begin);
        ahead_.used += n;
        begin += n;
    }
    // Returning before catchUp keeps a partly used window for the next call.
    if (end <= begin) {
        return;
    }
    catchUp();
    if (smallBlock_) {
        renderAhead();
        // Recurses once at most: a small block needs fewer than kChunkFrames frames, and the new
        // window holds that many.
        render(left, right, begin, end);
        return;
    }
    renderLoop_(state(), params_, scratch_, left + begin, right + begin, end - begin);
}

void SynthEngine::renderAhead() {
    EngineState& end = states_[1 - live_];
    end = state();
    renderLoop_(end, params_, scratch_, ahead_.samples, ahead_.samples, kChunkFrames);
    ahead_.size = kChunkFrames;
    ahead_.used = 0;
}

const EngineState& SynthEngine::current() const {
    // Without the size test, 0 == 0 would pick the stale state when there is no window.
    if (ahead_.size > 0 && ahead_.used == ahead_.size) {
        return states_[1 - live_];
    }
    catchUp();
    return state();
}

void SynthEngine::catchUp() const {
    if (ahead_.size == 0) {
        return;
    }
    if (ahead_.used == ahead_.size) {
        live_ = 1 - live_;
    } else if (ahead_.used > 0) {
        // With 5 frames handed out, the live state is 5 frames behind, so those 5 are rendered
        // again just to advance it.
        float discarded[kChunkFrames];
        renderLoop_(state(), params_, scratch_, discarded, discarded, ahead_.used);
    }
    ahead_.size = 0;
    ahead_.used = 0;
}

}  // namespace orvanta
