// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// For a format's wrapper: the host's MIDI records, converted one by one, reach the engine a
// batch at a time from the stack, with no allocation.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "engine/midi_message.h"
#include "engine/synth_engine.h"

namespace orvanta {

class MidiBatch {
  public:
    explicit MidiBatch(SynthEngine& engine) : engine_(engine) {}

    void add(const MidiMessage& message) {
        batch_[count_++] = message;
        if (count_ == batch_.size()) {
            flush();
        }
    }
    // Hands what is gathered to the engine; call once the host's list is read.
    void flush() {
        engine_.processEvents(std::span(batch_.data(), count_));
        count_ = 0;
    }

  private:
    SynthEngine& engine_;
    std::array<MidiMessage, 64> batch_;
    std::size_t count_ = 0;
};

}  // namespace orvanta
