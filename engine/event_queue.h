// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The MIDI messages of the coming block, each with the frame at which it takes effect. A fixed
// array owned by the engine: filling it never allocates.
#pragma once

#include <array>
#include <cstdint>

#include "engine/midi_message.h"

namespace orvanta {

struct QueuedEvent {
    std::int32_t frame;  // 0 or more, never below the frame of the event before it
    MidiMessage message;
};

class EventQueue {
  public:
    static constexpr int kCapacity = 1024;

    // False when the queue is full; the message is then not stored.
    bool push(const MidiMessage& message) {
        if (size_ == kCapacity) {
            return false;
        }
        std::int32_t frame = message.deltaFrames < 0 ? 0 : message.deltaFrames;
        if (size_ > 0 && frame < events_[size_ - 1].frame) {
            frame = events_[size_ - 1].frame;
        }
        events_[size_++] = QueuedEvent{frame, message};
        return true;
    }

    int size() const { return size_; }
    bool full() const { return size_ == kCapacity; }
    const QueuedEvent& operator[](int i) const { return events_[i]; }
    void clear() { size_ = 0; }

    // Drops the first `count` events and moves the frames of the others `frames` earlier.
    void dropAndShift(int count, std::int32_t frames) {
        int kept = 0;
        for (int i = count; i < size_; ++i) {
            events_[kept] = events_[i];
            events_[kept].frame -= frames;
            ++kept;
        }
        size_ = kept;
    }

  private:
    std::array<QueuedEvent, kCapacity> events_{};
    int size_ = 0;
};

}  // namespace orvanta
