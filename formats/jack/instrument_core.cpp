// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formats/jack/instrument_core.h"

#include <algorithm>

namespace orvanta {

// The members are built in the order the class declares them, not the order of this list. factory_
// and splitter_ take references from instrument_, so instrument_ must stay declared before them.
InstrumentCore::InstrumentCore(const PresetBank& bank, float sampleRate)
    : instrument_(sampleRate),
      factory_(bank, instrument_.parameters()),
      splitter_(instrument_, factory_),
      sampleRate_(sampleRate),
      limiter_(sampleRate) {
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

// The value is stored before its bit is set with release order, so a thread that sees the bit
// through takeChangedParameters() reads this value or a newer one. Index 5 sets bit 0x20; an index
// must stay below 32.
void InstrumentCore::parameterChanged(int index, float normalizedValue) {
    lastValues_[index].store(normalizedValue, std::memory_order_relaxed);
    changed_.fetch_or(std::uint32_t{1} << index, std::memory_order_acq_rel);
}

// The engine frame is read first, with acquire: once it is no longer -1, the host frame stored
// before it is visible too.
InstrumentCore::FirstEvent InstrumentCore::firstEvent() const {
    FirstEvent event;
    event.engineFrame = firstEngineFrame_.load(std::memory_order_acquire);
    event.hostFrame = firstHostFrame_.load(std::memory_order_relaxed);
    return event;
}

void InstrumentCore::process(std::span<const BlockMidi> messages, float* left, float* right,
                             std::uint32_t frames, std::uint64_t hostFrame) {
    const std::int64_t blockStart = framesRendered_.load(std::memory_order_relaxed);
    if (!messages.empty() && firstEngineFrame_.load(std::memory_order_relaxed) < 0) {
        // A message stamped past the block counts at the block's end. With blockStart 4800,
        // hostFrame 100000 and a first message at frame 12, the pair becomes 4812 and 100012.
        const std::uint32_t offset = std::min(messages.front().frame, frames);
        firstHostFrame_.store(hostFrame + offset, std::memory_order_relaxed);
        firstEngineFrame_.store(blockStart + offset, std::memory_order_release);
    }
    splitter_.process(messages, channel_.load(std::memory_order_relaxed), left, right, frames,
                      [this](const MidiMessage& message, MidiBatch& batch) {
                          pedal_.handle(message, [&batch](const MidiMessage& m) { batch.add(m); });
                      });
    framesRendered_.store(blockStart + frames, std::memory_order_relaxed);
}

}  // namespace orvanta
