// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The fixed map of MIDI control changes the program answers itself, with no host to map them:
// CC 70 onwards (the sound controllers and their neighbours, 70 to 84 for fifteen parameters)
// move the parameters in table order. CC 120 and 123 (all sound off, all notes off) stay with the
// engine, as in the plug-ins.
#pragma once

#include <cstdint>

#include "params/param_desc.h"

namespace orvanta {

constexpr int kFirstMappedController = 70;
// The channel mode messages from CC 120 on are never parameters.
static_assert(kFirstMappedController + kNumParams <= 120);

// The parameter a controller moves, or -1.
constexpr int parameterOfController(int controller) {
    const int index = controller - kFirstMappedController;
    return index >= 0 && index < kNumParams ? index : -1;
}

// A controller's value 0..127 as a normalized value 0..1 (64 and above switch a switch on).
constexpr float normalizedOfControllerValue(std::uint8_t value) {
    return static_cast<float>(value & 0x7F) / 127.0f;
}

}  // namespace orvanta
