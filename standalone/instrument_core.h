// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What the program plays: the instrument's parameter table and engine composed as the plug-in
// composes them, its factory sounds, and the MIDI it answers itself (program change selects a
// factory sound, the controllers of midi_control_map.h move parameters). Format-free: the JACK
// layer hands it the messages of each block and its output buffers.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "engine/synth_engine.h"
#include "params/param_table.h"
#include "presets/preset_bank.h"

namespace orvanta {

// One MIDI message of a block as the audio server delivers it.
struct BlockMidi {
    std::uint32_t frame = 0;  // offset in the block
    std::uint8_t bytes[3] = {};
    std::uint8_t size = 0;
};

class InstrumentCore final : private ParamChangeListener {
  public:
    // The bank must outlive the core.
    InstrumentCore(const PresetBank& bank, float sampleRate);

    InstrumentCore(const InstrumentCore&) = delete;
    InstrumentCore& operator=(const InstrumentCore&) = delete;

    // Audio thread: applies the block's messages at their frames and renders `frames` frames into
    // both buffers. `hostFrame` is the server's frame time of the block's first frame. Allocates
    // nothing, takes no lock.
    void process(std::span<const BlockMidi> messages, float* left, float* right,
                 std::uint32_t frames, std::uint64_t hostFrame);
    // Audio thread, between blocks.
    void setSampleRate(float sampleRate);

    // Any thread. False for an index outside the bank.
    bool selectPreset(int index);
    int currentPreset() const { return currentPreset_.load(std::memory_order_relaxed); }
    const PresetBank& bank() const { return bank_; }

    ParamTable& parameters() { return params_; }
    const ParamTable& parameters() const { return params_; }
    float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }

    // The parameters changed since the last call, one bit per index (for the editor).
    std::uint32_t takeChangedParameters() {
        return changed_.exchange(0, std::memory_order_acq_rel);
    }
    // The normalized value of the last accepted change of a parameter.
    float lastValue(int index) const { return lastValues_[index].load(std::memory_order_relaxed); }
    // Whether the current preset changed since the last call.
    bool takePresetChanged() { return presetChanged_.exchange(false, std::memory_order_acq_rel); }

    struct FirstEvent {
        std::int64_t engineFrame = -1;  // -1 until a message arrived
        std::uint64_t hostFrame = 0;
    };
    FirstEvent firstEvent() const;
    std::int64_t framesRendered() const { return framesRendered_.load(std::memory_order_relaxed); }

  private:
    void parameterChanged(int index, float normalizedValue) override;
    // Renders the frames before `frame` with the notes gathered so far.
    void renderUntil(std::uint32_t frame, bool endsBlock);
    void applyControl(const BlockMidi& message);

    const PresetBank& bank_;
    ParamTable params_;
    SynthEngine engine_;
    std::atomic<float> sampleRate_;
    std::atomic<int> currentPreset_{-1};
    std::atomic<bool> presetChanged_{false};
    std::atomic<std::uint32_t> changed_{0};
    std::atomic<float> lastValues_[kNumParams] = {};
    std::atomic<std::int64_t> framesRendered_{0};
    std::atomic<std::int64_t> firstEngineFrame_{-1};
    std::atomic<std::uint64_t> firstHostFrame_{0};

    // State of the block being processed (audio thread only).
    static constexpr std::size_t kBatch = 64;
    MidiMessage batch_[kBatch];
    std::size_t batchSize_ = 0;
    float* left_ = nullptr;
    float* right_ = nullptr;
    std::uint32_t renderedInBlock_ = 0;
};

}  // namespace orvanta
