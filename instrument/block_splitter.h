// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// One block of MIDI and audio, split at the messages that change the sound: a program change
// selects a factory sound and a controller of midi_control_map.h moves its parameter, each at its
// own frame, so the frames before it are rendered first with the notes gathered so far. Every
// other channel message goes on to the engine at its frame within the part being rendered.
// Only the programs use it: the plug-ins leave controllers and programs to their hosts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "engine/midi_batch.h"
#include "engine/midi_message.h"
#include "instrument/factory_bank.h"
#include "instrument/instrument.h"
#include "instrument/midi_control_map.h"

namespace orvanta {

// One MIDI message of a block as the host delivers it.
struct BlockMidi {
    std::uint32_t frame = 0;  // offset in the block
    std::uint8_t bytes[3] = {};
    std::uint8_t size = 0;
};

class BlockSplitter {
  public:
    // The instrument and the bank must outlive the splitter.
    BlockSplitter(Instrument& instrument, FactoryBank& bank)
        : instrument_(instrument), bank_(bank), batch_(instrument.midi()) {}

    BlockSplitter(const BlockSplitter&) = delete;
    BlockSplitter& operator=(const BlockSplitter&) = delete;

    // Audio thread: renders `frames` frames into both buffers with the block's messages on
    // `channel` (0 to 15, or -1 for every channel). forEngine(message, batch) hands each message
    // that is not a sound change on, adding to the batch what the engine is to get (batch.add).
    // Allocates nothing, takes no lock.
    template <typename ForEngine>
    void process(std::span<const BlockMidi> messages, int channel, float* left, float* right,
                 std::uint32_t frames, ForEngine&& forEngine);

  private:
    // Renders the frames before `frame` with the notes gathered so far.
    void renderUntil(std::uint32_t frame, bool endsBlock);
    void applySoundChange(const BlockMidi& message);

    Instrument& instrument_;
    FactoryBank& bank_;
    // State of the block being processed.
    MidiBatch batch_;
    float* left_ = nullptr;
    float* right_ = nullptr;
    std::uint32_t renderedInBlock_ = 0;
};

template <typename ForEngine>
void BlockSplitter::process(std::span<const BlockMidi> messages, int channel, float* left,
                            float* right, std::uint32_t frames, ForEngine&& forEngine) {
    left_ = left;
    right_ = right;
    renderedInBlock_ = 0;
    for (const BlockMidi& message : messages) {
        const std::uint8_t status = message.bytes[0];
        if (message.size == 0 || status < 0x80 || status >= 0xF0) {
            continue;  // system messages and stray data bytes
        }
        if (channel >= 0 && (status & 0x0F) != channel) {
            continue;
        }
        // A host delivers events in time order; a late one plays where the block now is.
        const std::uint32_t frame = std::clamp(message.frame, renderedInBlock_, frames);
        const std::uint8_t type = status & 0xF0;
        const bool programChange = type == 0xC0 && message.size >= 2;
        const bool mappedController = type == 0xB0 && message.size >= 3 &&
                                      parameterOfController(message.bytes[1] & 0x7F) >= 0;
        if (programChange || mappedController) {
            if (frame > renderedInBlock_) {
                renderUntil(frame, false);
            }
            applySoundChange(message);
            continue;
        }
        const MidiMessage engineMessage{static_cast<std::int32_t>(frame - renderedInBlock_), status,
                                        message.size >= 2 ? message.bytes[1] : std::uint8_t{0},
                                        message.size >= 3 ? message.bytes[2] : std::uint8_t{0}};
        forEngine(engineMessage, batch_);
    }
    renderUntil(frames, true);
}

}  // namespace orvanta
