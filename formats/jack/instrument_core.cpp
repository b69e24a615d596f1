// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formats/jack/instrument_core.h"

#include <algorithm>

#include "instrument/midi_control_map.h"

namespace orvanta {

InstrumentCore::InstrumentCore(const PresetBank& bank, float sampleRate)
    : bank_(bank), instrument_(sampleRate), sampleRate_(sampleRate), limiter_(sampleRate) {
    instrument_.setChangeListener(this);
}

void InstrumentCore::setSampleRate(float sampleRate) {
    sampleRate_.store(sampleRate, std::memory_order_relaxed);
    instrument_.setSampleRate(sampleRate);
    limiter_.setSampleRate(sampleRate);
}

void InstrumentCore::finishCycle(float* left, float* right, std::uint32_t frames) {
    if (limiterOn_) {
        limiter_.process(left, right, frames);
    }
}

void InstrumentCore::restoreValues(const std::array<float, kNumParams>& values, int preset) {
    for (int i = 0; i < kNumParams; ++i) {
        instrument_.parameters().setParameter(i, values[static_cast<std::size_t>(i)]);
    }
    currentPreset_.store(preset, std::memory_order_relaxed);
    presetChanged_.store(true, std::memory_order_release);
}

bool InstrumentCore::selectPreset(int index) {
    if (index < 0 || index >= static_cast<int>(bank_.presets.size())) {
        return false;
    }
    const FactoryPreset& preset = bank_.presets[static_cast<std::size_t>(index)];
    for (int i = 0; i < kNumParams; ++i) {
        instrument_.parameters().setParameter(i, preset.values[i]);
    }
    currentPreset_.store(index, std::memory_order_relaxed);
    presetChanged_.store(true, std::memory_order_release);
    return true;
}

void InstrumentCore::parameterChanged(int index, float normalizedValue) {
    lastValues_[index].store(normalizedValue, std::memory_order_relaxed);
    changed_.fetch_or(std::uint32_t{1} << index, std::memory_order_acq_rel);
}

InstrumentCore::FirstEvent InstrumentCore::firstEvent() const {
    FirstEvent event;
    event.engineFrame = firstEngineFrame_.load(std::memory_order_acquire);
    event.hostFrame = firstHostFrame_.load(std::memory_order_relaxed);
    return event;
}

void InstrumentCore::renderUntil(std::uint32_t frame, bool endsBlock) {
    batch_.flush();
    float* outputs[2] = {left_ + renderedInBlock_, right_ + renderedInBlock_};
    instrument_.render(outputs, static_cast<std::int32_t>(frame - renderedInBlock_), endsBlock);
    renderedInBlock_ = frame;
}

void InstrumentCore::applyControl(const BlockMidi& message) {
    if ((message.bytes[0] & 0xF0) == 0xC0) {
        selectPreset(message.bytes[1] & 0x7F);
        return;
    }
    instrument_.parameters().setParameter(parameterOfController(message.bytes[1] & 0x7F),
                                          normalizedOfControllerValue(message.bytes[2]));
}

void InstrumentCore::queueForEngine(const MidiMessage& message) {
    batch_.add(message);
}

void InstrumentCore::process(std::span<const BlockMidi> messages, float* left, float* right,
                             std::uint32_t frames, std::uint64_t hostFrame) {
    left_ = left;
    right_ = right;
    renderedInBlock_ = 0;
    const std::int64_t blockStart = framesRendered_.load(std::memory_order_relaxed);
    if (!messages.empty() && firstEngineFrame_.load(std::memory_order_relaxed) < 0) {
        const std::uint32_t offset = std::min(messages.front().frame, frames);
        firstHostFrame_.store(hostFrame + offset, std::memory_order_relaxed);
        firstEngineFrame_.store(blockStart + offset, std::memory_order_release);
    }
    const int channel = channel_.load(std::memory_order_relaxed);
    for (const BlockMidi& message : messages) {
        const std::uint8_t status = message.bytes[0];
        if (message.size == 0 || status < 0x80 || status >= 0xF0) {
            continue;  // system messages and stray data bytes
        }
        if (channel >= 0 && (status & 0x0F) != channel) {
            continue;
        }
        // A server delivers events in time order; a late one plays where the block now is.
        const std::uint32_t frame = std::clamp(message.frame, renderedInBlock_, frames);
        const std::uint8_t type = status & 0xF0;
        const bool programChange = type == 0xC0 && message.size >= 2;
        const bool mappedController = type == 0xB0 && message.size >= 3 &&
                                      parameterOfController(message.bytes[1] & 0x7F) >= 0;
        if (programChange || mappedController) {
            // The sound changes at the message's own frame.
            if (frame > renderedInBlock_) {
                renderUntil(frame, false);
            }
            applyControl(message);
            continue;
        }
        const MidiMessage engineMessage{static_cast<std::int32_t>(frame - renderedInBlock_), status,
                                        message.size >= 2 ? message.bytes[1] : std::uint8_t{0},
                                        message.size >= 3 ? message.bytes[2] : std::uint8_t{0}};
        pedal_.handle(engineMessage, [this](const MidiMessage& m) { queueForEngine(m); });
    }
    renderUntil(frames, true);
    framesRendered_.store(blockStart + frames, std::memory_order_relaxed);
}

}  // namespace orvanta
