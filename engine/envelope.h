// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The envelope shared by the amplitude and the filter envelope: frame counts and rates set at
// note events, and the per-frame step of the render loop.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/voice_state.h"

namespace orvanta {

// Added to an attack or decay time before it is turned into frames (each variant has its own
// for releases).
constexpr float kAttackDecayAddend = 0.00005f;

// A release falls from its reference value to this level (-60 dB) over its frame count.
constexpr float kReleaseTarget = 0.001f;
// A releasing level below this (-120 dB) is over.
constexpr float kSilentLevel = 1e-6f;

constexpr float kOneOver127 = 1.0f / 127.0f;

// Sustain levels are kept within 0 and this (24 dB above full scale), which only values far
// outside 0..1 leave. Above it one such value leaves a voice so loud that its release takes many
// seconds to bring it back; below 0 the release never runs and the voice sounds inverted until
// its slot is claimed again.
constexpr float kMaxSustainLevel = 16.0f;

inline float limitSustainLevel(float level) {
    return std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, kMaxSustainLevel);
}

// At least one frame, so no step or rate divided by a count is ever infinite.
inline float frameCount(float seconds, float addend, float sampleRate) {
    return std::max(1.0f, std::floor((seconds + addend) * sampleRate));
}

// The relative change per release frame that takes `reference` to kReleaseTarget in `frames`.
// A reference that is not positive gives 0 (that level never releases). A reference already at or
// below the target falls by the same 60 dB from where it stands instead of growing without bound.
// The factor 1 + rate never goes below 0, so one release frame can at most end at level 0.
inline float releaseRate(float reference, float frames) {
    if (!(reference > 0.0f)) {
        return 0.0f;
    }
    const float logTarget = std::log(kReleaseTarget);
    const float rate = reference > kReleaseTarget ? (logTarget - std::log(reference)) / frames
                                                  : logTarget / frames;
    return std::max(rate, -1.0f);
}

// One frame of one envelope: attack, then decay (the frame that ends the attack also takes the
// first decay step), sustain while both counts are 0, and release while the voice is released.
inline void stepEnvelope(float status, float& level, float& attackLeft, float attackStep,
                         float& decayLeft, float decayStep, float releaseRate) {
    if (status == kVoiceHeld) {
        if (attackLeft > 0.0f) {
            level += attackStep;
            attackLeft -= 1.0f;
        }
        if (attackLeft <= 0.0f && decayLeft > 0.0f) {
            level += decayStep;
            decayLeft -= 1.0f;
        }
    } else if (status == kVoiceReleased && level > 0.0f) {
        level += level * releaseRate;
        if (level < kSilentLevel) {
            level = 0.0f;
        }
    }
}

// True when stepEnvelope would leave the envelope as it is and its level is exactly 0.
inline bool envelopeIsSilent(float status, float level, float attackLeft, float decayLeft) {
    if (level != 0.0f) {
        return false;
    }
    return status != kVoiceHeld || (attackLeft <= 0.0f && decayLeft <= 0.0f);
}

}  // namespace orvanta
