// The synthesis engine: ten voice slots played by MIDI note events, rendered frame by frame
// into one mono mix written to both outputs. It reads parameters only as real values, by index.
#pragma once

#include <array>
#include <cstdint>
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
    void setSampleRate(float sampleRate);

    // Queues the MIDI messages of the coming block that the engine acts on (note-on, note-off,
    // all notes off, all sound off); each takes effect at its own frame. When the queue is full,
    // the queued messages take effect at once, in order, before the new one is queued.
    void processEvents(std::span<const MidiMessage> messages);
    // Writes sampleFrames samples to outputs[0] and outputs[1] (the same samples to both) and
    // applies the queued messages at their frames; those at or after the block's end take effect
    // after it. When the call renders only the first part of a block (`endsBlock` false), they
    // stay queued instead, their frames counted from the next call, so that every message keeps
    // its own frame across the parts.
    void processReplacing(float** outputs, std::int32_t sampleFrames, bool endsBlock = true);

    // Read-only views of the state, copied out of the voice pool.
    VoiceState voice(int slot) const { return state_.voices.load(slot); }
    std::array<VoiceState, kNumVoices> voices() const;
    std::int64_t sampleCounter() const { return state_.sampleCounter; }
    float engineSampleRate() const { return state_.sampleRate; }
    double filterZ1() const { return state_.filter.z1; }
    double filterZ2() const { return state_.filter.z2; }
    int queuedEvents() const { return queue_.size(); }

    // Moves the time base, as if the engine had already rendered `frames` frames.
    void setSampleCounter(std::int64_t frames) { state_.sampleCounter = frames; }
    // Renders with another loop from now on, such as a plainer one to compare against.
    void setRenderLoop(RenderLoop loop) { renderLoop_ = loop; }

  private:
    void queueMessage(const MidiMessage& message);
    void applyQueued();
    void applyMessage(MidiMessage message);
    void noteOn(int note, int velocity);
    void noteOff(int note);
    void releaseSlot(int slot);
    void releaseAllHeld();
    void silenceAll();
    void render(float* left, float* right, int begin, int end);

    const ParamTable& params_;
    EngineState state_;
    EventQueue queue_;
    // The queue holds only messages a part of a block left for later frames.
    bool queueCarriedOver_ = false;
    RenderLoop renderLoop_;
    RenderScratch scratch_{};
};

}  // namespace orvanta
