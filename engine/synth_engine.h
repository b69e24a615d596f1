// The synthesis engine: ten voice slots played by MIDI note events, rendered frame by frame
// into one mono mix written to both outputs. It reads parameters only as real values, by index.
#pragma once

#include <array>
#include <cstdint>

#include "engine/event_queue.h"
#include "engine/shared_lowpass.h"
#include "engine/voice_state.h"
#include "params/param_table.h"
#include "platform/vst/vst_abi.h"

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

    // Queues the MIDI messages of the coming block; each takes effect at its own frame in the
    // next processReplacing. A message that finds the queue full takes effect at once.
    void processEvents(const VstEvents* events);
    // Writes sampleFrames samples to outputs[0] and outputs[1] (the same samples to both).
    void processReplacing(float** outputs, VstInt32 sampleFrames);

    // Read-only views of the state.
    const VoiceState& voice(int slot) const { return voices_[slot]; }
    const std::array<VoiceState, kNumVoices>& voices() const { return voices_; }
    std::int64_t sampleCounter() const { return sampleCounter_; }
    float engineSampleRate() const { return engineSampleRate_; }
    double filterZ1() const { return filter_.z1; }
    double filterZ2() const { return filter_.z2; }
    int queuedEvents() const { return queue_.size(); }

    // Moves the time base, as if the engine had already rendered `frames` frames.
    void setSampleCounter(std::int64_t frames) { sampleCounter_ = frames; }

  private:
    void applyMessage(MidiMessage message);
    void noteOn(int note, int velocity);
    void noteOff(int note);
    void releaseSlot(int slot);
    void releaseAllHeld();
    void silenceAll();
    void renderFrames(float* left, float* right, int begin, int end);

    const ParamTable& params_;
    std::array<VoiceState, kNumVoices> voices_{};
    std::int64_t sampleCounter_ = 0;
    float engineSampleRate_ = 44100.0f;
    LowpassState filter_;
    EventQueue queue_;
};

}  // namespace orvanta
