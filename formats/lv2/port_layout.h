// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Where an instrument's LV2 ports sit: the same for both instruments.
#pragma once

#include "params/param_desc.h"

namespace orvanta::lv2 {

// Ports 0..14 are the parameters, by their index; then MIDI in and the two audio outputs.
constexpr int kFirstControlPort = 0;
constexpr int kMidiInPort = kNumParams;
constexpr int kLeftOutPort = kNumParams + 1;
constexpr int kRightOutPort = kNumParams + 2;
constexpr int kNumPorts = kNumParams + 3;

}  // namespace orvanta::lv2
