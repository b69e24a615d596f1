// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What the program plays: the instrument object the plug-ins play too, its factory sounds, and the
// MIDI it answers itself (program change selects a factory sound and the controllers of
// midi_control_map.h move parameters, both through instrument/block_splitter.h; the sustain pedal
// holds notes), on every channel or on one, and the output limiter. Format-free: the JACK layer
// hands it the messages of each block and its output buffers.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "formats/jack/output_limiter.h"
#include "formats/jack/sustain_pedal.h"
#include "instrument/block_splitter.h"
#include "instrument/factory_bank.h"
#include "instrument/instrument.h"
#include "presets/preset_bank.h"

namespace orvanta {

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
    // Audio thread, once the whole cycle was rendered through process(): limits what the sound
    // card gets, when the limiter is on.
    void finishCycle(float* left, float* right, std::uint32_t frames);
    // Audio thread, between blocks.
    void setSampleRate(float sampleRate);

    // Before the audio starts. The limiter is on unless switched off here.
    void setLimiterOn(bool on) { limiterOn_ = on; }
    bool limiterOn() const { return limiterOn_; }
    const OutputLimiter& limiter() const { return limiter_; }
    // Any thread: how many frames later than the engine's the output is (the limiter's delay).
    std::uint32_t outputDelay() const {
        return limiterOn_ ? OutputLimiter::lookAheadAt(sampleRate()) : 0;
    }
    // Any thread: the smallest gain the limiter applied since the last call (1: it did nothing).
    float takeSmallestLimiterGain() { return limiter_.takeSmallestGain(); }
    // Any thread: the MIDI channel listened to, 0 to 15, or -1 for every channel.
    void setChannel(int channel) { channel_.store(channel, std::memory_order_relaxed); }
    int channel() const { return channel_.load(std::memory_order_relaxed); }

    // Any thread. False for an index outside the bank.
    bool selectPreset(int index) { return factory_.select(index); }
    int currentPreset() const { return factory_.current(); }
    // Before the audio starts: sets every parameter to `values` (a sound kept from an earlier run)
    // and names `preset` (or -1) as the factory sound it came from.
    void restoreValues(const std::array<float, kNumParams>& values, int preset) {
        factory_.restore(values, preset);
    }
    const PresetBank& bank() const { return factory_.presets(); }

    ParamTable& parameters() { return instrument_.parameters(); }
    const ParamTable& parameters() const { return instrument_.parameters(); }
    float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }

    // The parameters changed since the last call, one bit per index (for the editor).
    std::uint32_t takeChangedParameters() {
        return changed_.exchange(0, std::memory_order_acq_rel);
    }
    // The normalized value of the last accepted change of a parameter.
    float lastValue(int index) const { return lastValues_[index].load(std::memory_order_relaxed); }
    // Whether the current preset changed since the last call.
    bool takePresetChanged() { return factory_.takeChanged(); }

    struct FirstEvent {
        std::int64_t engineFrame = -1;  // -1 until a message arrived
        std::uint64_t hostFrame = 0;
    };
    FirstEvent firstEvent() const;
    std::int64_t framesRendered() const { return framesRendered_.load(std::memory_order_relaxed); }

  private:
    void parameterChanged(int index, float normalizedValue) override;

    Instrument instrument_;
    FactoryBank factory_;
    BlockSplitter splitter_;
    std::atomic<float> sampleRate_;
    std::atomic<std::uint32_t> changed_{0};
    std::atomic<float> lastValues_[kNumParams] = {};
    std::atomic<std::int64_t> framesRendered_{0};
    std::atomic<std::int64_t> firstEngineFrame_{-1};
    std::atomic<std::uint64_t> firstHostFrame_{0};
    std::atomic<int> channel_{-1};
    SustainPedal pedal_;
    OutputLimiter limiter_;
    bool limiterOn_ = true;
};

}  // namespace orvanta
