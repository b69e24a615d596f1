// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A MIDI short message and its frame offset inside the coming block: the one message type of
// the engine, of the host library that drives plug-ins, of the tools and of the tests.
#pragma once

#include <cstdint>

namespace orvanta {

struct MidiMessage {
    std::int32_t deltaFrames = 0;
    std::uint8_t status = 0;  // with the channel bits
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

}  // namespace orvanta
