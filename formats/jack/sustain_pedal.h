// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The sustain pedal (CC 64, down from 64), kept in front of the engine, which knows no pedal:
// while a channel's pedal is down its note-offs are held back, and pedal-up sends the ones whose
// key is no longer down. A key struck again while the pedal holds its note restarts the note, as
// on a piano: the held note is released and the new one starts. Fixed arrays only: it runs on
// the audio thread. A held-back note whose key is struck again is restarted at once, so at
// pedal-up no held-back note has its key down.
#pragma once

#include <array>
#include <cstdint>

#include "engine/midi_message.h"

namespace orvanta {

class SustainPedal {
  public:
    static constexpr std::uint8_t kController = 64;

    // Passes `message` on through send(const MidiMessage&), holding back, adding or dropping
    // messages as the pedal wants. Notes, CC 64, 120 and 123 are looked at; everything else goes
    // on unchanged.
    template <typename Send>
    void handle(const MidiMessage& message, Send&& send);

    bool pedalDown(int channel) const { return down_[static_cast<std::size_t>(channel)]; }
    // Notes of a channel whose note-off is held back.
    int heldBack(int channel, int note) const { return sustained_[index(channel, note)]; }

  private:
    static std::size_t index(int channel, int note) {
        return static_cast<std::size_t>(channel) * 128 + static_cast<std::size_t>(note);
    }
    // The engine plays a note at most once per voice slot, so larger counts change nothing.
    static constexpr std::uint8_t kMaxCount = 16;

    std::array<bool, 16> down_{};
    std::array<std::uint8_t, 16 * 128> sustained_{};
};

template <typename Send>
void SustainPedal::handle(const MidiMessage& message, Send&& send) {
    const std::uint8_t kind = message.status & 0xF0;
    const int channel = message.status & 0x0F;
    const int note = message.data1 & 0x7F;
    const bool noteOn = kind == 0x90 && message.data2 != 0;
    const bool noteOff = kind == 0x80 || (kind == 0x90 && message.data2 == 0);
    if (noteOn) {
        std::uint8_t& held = sustained_[index(channel, note)];
        if (held > 0) {
            // Struck again while the pedal holds it: the old note goes, the new one starts.
            --held;
            send(MidiMessage{message.deltaFrames, static_cast<std::uint8_t>(0x80 | channel),
                             message.data1, 0});
        }
        send(message);
        return;
    }
    if (noteOff) {
        if (down_[static_cast<std::size_t>(channel)]) {
            std::uint8_t& held = sustained_[index(channel, note)];
            held = held < kMaxCount ? static_cast<std::uint8_t>(held + 1) : held;
            return;
        }
        send(message);
        return;
    }
    if (kind != 0xB0) {
        send(message);
        return;
    }
    if (message.data1 == kController) {
        const bool down = message.data2 >= 64;
        const bool wasDown = down_[static_cast<std::size_t>(channel)];
        down_[static_cast<std::size_t>(channel)] = down;
        if (wasDown && !down) {
            for (int n = 0; n < 128; ++n) {
                std::uint8_t& held = sustained_[index(channel, n)];
                for (; held > 0; --held) {
                    send(MidiMessage{message.deltaFrames, static_cast<std::uint8_t>(0x80 | channel),
                                     static_cast<std::uint8_t>(n), 0});
                }
            }
        }
        return;  // the engine has no use for the pedal itself
    }
    if (message.data1 == 120 || message.data1 == 123) {
        // The engine releases or silences every note of every channel: nothing is held back.
        sustained_.fill(0);
    }
    send(message);
}

}  // namespace orvanta
