// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The phrase played when no MIDI file is given: a melody over a bass line, then chords.
#pragma once

#include "tools/render/midi_file.h"

namespace orvanta {

// Eight seconds at 120 bpm, MIDI channel 1, at most five notes at once.
MidiSequence demoPhrase();

}  // namespace orvanta
