// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The ten voice slots held field by field: one array of ten per VoiceState field, so the render
// loop reads a field of every voice from one place.
#pragma once

#include "engine/voice_state.h"

namespace orvanta {

// Holds the slots' state for code that works on one field across voices as well as code that works
// on one whole voice. For the second, load gathers a slot into a VoiceState and store spreads it
// back over the arrays. What load returns is a copy: changes to it reach the pool only through
// store, which overwrites all 17 fields, including any written straight to the arrays in between.
struct VoicePool {
    float output[kNumVoices];
    float note[kNumVoices];
    float ampLevel[kNumVoices];
    float frequency[kNumVoices];
    float status[kNumVoices];
    float filterLevel[kNumVoices];
    float ampAttackStep[kNumVoices];
    float ampDecayStep[kNumVoices];
    float ampReleaseRate[kNumVoices];
    float ampAttackLeft[kNumVoices];
    float ampDecayLeft[kNumVoices];
    float filterAttackStep[kNumVoices];
    float filterDecayStep[kNumVoices];
    float filterReleaseRate[kNumVoices];
    float filterAttackLeft[kNumVoices];
    float filterDecayLeft[kNumVoices];
    float phaseOffset[kNumVoices];

    // The values are positional, so their order must be that of VoiceState's members. All are
    // floats, so a swapped pair would still compile. The slot must lie in 0..kNumVoices - 1;
    // nothing checks it.
    VoiceState load(int slot) const {
        return VoiceState{output[slot],           note[slot],
                          ampLevel[slot],         frequency[slot],
                          status[slot],           filterLevel[slot],
                          ampAttackStep[slot],    ampDecayStep[slot],
                          ampReleaseRate[slot],   ampAttackLeft[slot],
                          ampDecayLeft[slot],     filterAttackStep[slot],
                          filterDecayStep[slot],  filterReleaseRate[slot],
                          filterAttackLeft[slot], filterDecayLeft[slot],
                          phaseOffset[slot]};
    }

    // A field left out here would keep the value of the slot's previous contents.
    void store(int slot, const VoiceState& v) {
        output[slot] = v.output;
        note[slot] = v.note;
        ampLevel[slot] = v.ampLevel;
        frequency[slot] = v.frequency;
        status[slot] = v.status;
        filterLevel[slot] = v.filterLevel;
        ampAttackStep[slot] = v.ampAttackStep;
        ampDecayStep[slot] = v.ampDecayStep;
        ampReleaseRate[slot] = v.ampReleaseRate;
        ampAttackLeft[slot] = v.ampAttackLeft;
        ampDecayLeft[slot] = v.ampDecayLeft;
        filterAttackStep[slot] = v.filterAttackStep;
        filterDecayStep[slot] = v.filterDecayStep;
        filterReleaseRate[slot] = v.filterReleaseRate;
        filterAttackLeft[slot] = v.filterAttackLeft;
        filterDecayLeft[slot] = v.filterDecayLeft;
        phaseOffset[slot] = v.phaseOffset;
    }
};

}  // namespace orvanta
