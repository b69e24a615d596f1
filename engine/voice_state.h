// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The state of one voice slot. Every field is a single-precision float, also the whole numbers
// (note, status, frame counts), so the voice chain works on one kind of value throughout.
#pragma once

namespace orvanta {

constexpr int kNumVoices = 10;

// Voice status codes: the MIDI status bytes of note-off and note-on with the channel cleared.
constexpr float kVoiceFree = 0.0f;
constexpr float kVoiceReleased = 128.0f;
constexpr float kVoiceHeld = 144.0f;

struct VoiceState {
    float output;  // the voice's current sample
    float note;
    float ampLevel;   // linear gain, not bounded to 0..1
    float frequency;  // hertz
    float status;
    float filterLevel;
    float ampAttackStep;
    float ampDecayStep;
    float ampReleaseRate;
    float ampAttackLeft;  // frames
    float ampDecayLeft;   // frames
    float filterAttackStep;
    float filterDecayStep;
    float filterReleaseRate;
    float filterAttackLeft;
    float filterDecayLeft;
    // Cycles added to the tone's phase, so that a note that takes over a still-sounding slot goes
    // on from the waveform's value there; 0 for a note on a silent slot.
    float phaseOffset;
};

}  // namespace orvanta
