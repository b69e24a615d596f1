// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The synthesis engine: ten voice slots played by MIDI note events, rendered frame by frame
// into one mono mix written to both outputs. It reads parameters only as real values, by index.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/event_queue.h"
#include "engine/midi_message.h"
#include "engine/render_loop.h"
#include "engine/render_scratch.h"
#include "engine/voice_state.h"
#include "params/param_table.h"

namespace orvanta {

class SynthEngine {
  public:
    explicit SynthEngine(const ParamTable& params);

    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    // Clears every voice, the time base, the filter state and the queued events.
    void resetEngine(float sampleRate);
    // Used by every later note event and frame. A rate that is not a positive number is ignored.
    // Hosts tell the rate before every block; only a new one ends a window rendered ahead.
    void setSampleRate(float sampleRate) {
        if (sampleRate != state().sampleRate) {
            changeSampleRate(sampleRate);
        }
    }

    // Queues the MIDI messages of the coming block that the engine acts on (note-on, note-off,
    // all notes off, all sound off); each takes effect at its own frame. When the queue is full,
    // the queued messages take effect at once, in order, before the new one is queued.
    void processEvents(std::span<const MidiMessage> messages);
    // Writes sampleFrames samples to outputs[0] and outputs[1] (the same samples to both) and
    // applies the queued messages at their frames; those at or after the block's end take effect
    // after it. When the call renders only the first part of a block (`endsBlock` false), they
    // stay queued instead, their frames counted from the next call, so that every message keeps
    // its own frame across the parts.
    void processReplacing(float** outputs, std::int32_t sampleFrames, bool endsBlock = true) {
        // A block that the window rendered ahead holds, with no event to apply, is only copied
        // out: no arithmetic, so the floating-point modes need not be set for it.
        if (queue_.size() == 0 && sampleFrames > 0 && ahead_.size - ahead_.used >= sampleFrames) {
            const float* from = ahead_.samples + ahead_.used;
            copyShort(from, sampleFrames, outputs[0]);
            copyShort(from, sampleFrames, outputs[1]);
            ahead_.used += sampleFrames;
            queueCarriedOver_ = false;
            return;
        }
        processBlock(outputs, sampleFrames, endsBlock);
    }

    // Read-only views of the state at the frame the engine has rendered up to, copied out of the
    // voice pool.
    VoiceState voice(int slot) const { return current().voices.load(slot); }
    std::array<VoiceState, kNumVoices> voices() const;
    std::int64_t sampleCounter() const { return current().sampleCounter; }
    float engineSampleRate() const { return current().sampleRate; }
    double filterZ1() const { return current().filter.z1; }
    double filterZ2() const { return current().filter.z2; }
    int queuedEvents() const { return queue_.size(); }

    // Moves the time base, as if the engine had already rendered `frames` frames.
    void setSampleCounter(std::int64_t frames) {
        catchUp();
        state().sampleCounter = frames;
    }
    // Renders with another loop from now on, such as a plainer one to compare against.
    void setRenderLoop(RenderLoop loop) {
        catchUp();
        renderLoop_ = loop;
    }

  private:
    // The few frames of a small block, copied in place rather than by a call to memmove.
    static void copyShort(const float* from, std::int32_t frames, float* to) {
        std::int32_t i = 0;
        for (; i + 8 <= frames; i += 8) {
            std::memcpy(to + i, from + i, 8 * sizeof(float));
        }
        for (; i < frames; ++i) {
            to[i] = from[i];
        }
    }
    void changeSampleRate(float sampleRate);
    void processBlock(float** outputs, std::int32_t sampleFrames, bool endsBlock);
    void queueMessage(const MidiMessage& message);
    void applyQueued();
    void applyMessage(MidiMessage message);
    bool changesNothing(const MidiMessage& message) const;
    void noteOn(int note, int velocity);
    void noteOff(int note);
    void releaseSlot(int slot);
    void releaseAllHeld();
    void silenceAll();
    void render(float* left, float* right, int begin, int end);
    void renderAhead();
    const EngineState& current() const;
    void catchUp() const;

    // Blocks shorter than a chunk are rendered a chunk at a time and handed out from here, so
    // that the vector loop's cost of a chunk is shared by the blocks in it. `state()` stays at the
    // window's first frame until the window is used up; where an event (or a question about the
    // state) comes inside the window, the frames handed out so far are rendered again from there,
    // which gives the same state. Parameters changed meanwhile take effect at the next window,
    // as they take effect at the next chunk within a block.
    struct AheadWindow {
        float samples[kChunkFrames];
        int size = 0;  // frames rendered ahead; 0 when there is no window
        int used = 0;  // frames of it handed out
    };

    const ParamTable& params_;
    // The state at the frame rendered up to, and the state after a window rendered ahead: a
    // window used up only switches which is which. Mutable only so that the views can bring the
    // state up to the frame they describe.
    mutable EngineState states_[2];
    mutable int live_ = 0;
    EngineState& state() const { return states_[live_]; }
    mutable AheadWindow ahead_;
    EventQueue queue_;
    // The queue holds only messages a part of a block left for later frames.
    bool queueCarriedOver_ = false;
    // The current call renders fewer frames than a chunk.
    bool smallBlock_ = false;
    RenderLoop renderLoop_;
    mutable RenderScratch scratch_{};
};

}  // namespace orvanta
