// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// One frame of one voice: oscillator, tremolo (Subtractive), filter envelope and the shared
// low-pass, amplitude envelope, as the plain frame-by-frame loop runs them. The vectorised loop
// takes the same steps over a chunk of frames and must give the same samples.
#pragma once

#include <cstdint>

#include "engine/chain_guard.h"
#include "engine/envelope.h"
#include "engine/frame_inputs.h"
#include "engine/oscillator_phase.h"
#include "engine/shared_lowpass.h"
#include "engine/variants/variant.h"
#include "engine/voice_pool.h"
#include "engine/voice_state.h"
#include "params/param_ids.h"
#include "params/param_table.h"

namespace orvanta {

// The parameters only; `time` is left at 0.
inline FrameInputs readFrameParameters(const ParamTable& params, float sampleRate) {
    FrameInputs in{};
    in.sampleRate = sampleRate;
    in.volume = params.getRealValue(param::kVolume);
    in.filterBypass = params.getRealValue(param::kFilterBypass);
    in.filterQuality = params.getRealValue(param::kFilterQuality);
    Variant::readParameters(params, in);
    return in;
}

inline FrameInputs readFrameInputs(const ParamTable& params, std::int64_t sampleCounter,
                                   float sampleRate) {
    FrameInputs in = readFrameParameters(params, sampleRate);
    in.time = static_cast<double>(sampleCounter) / static_cast<double>(sampleRate);
    return in;
}

// Only the voices that sound need the LFO, so an idle frame does not pay for its sine.
inline void computeLfo(FrameInputs& in) {
    if (Variant::needsLfo(in)) {
        in.lfo = sineOfCycles(static_cast<double>(in.lfoFrequency) * in.time);
    }
}

inline float filterCutoff(const VoiceState& v, const FrameInputs& in) {
    return Variant::cutoff(v.frequency, v.filterLevel, in.lfo, in);
}

// True when the voice would add exactly nothing this frame and change no state but `output`.
inline bool voiceIsSilent(float status, float ampLevel, float ampAttackLeft, float ampDecayLeft,
                          float filterLevel, float filterAttackLeft, float filterDecayLeft,
                          const FrameInputs& in) {
    if (!envelopeIsSilent(status, ampLevel, ampAttackLeft, ampDecayLeft)) {
        return false;
    }
    if (in.filterBypass != 0.0f) {
        return true;
    }
    return filterLevel <= 0.0f &&
           (status != kVoiceHeld || (filterAttackLeft <= 0.0f && filterDecayLeft <= 0.0f));
}

inline bool voiceIsSilent(const VoiceState& v, const FrameInputs& in) {
    return voiceIsSilent(v.status, v.ampLevel, v.ampAttackLeft, v.ampDecayLeft, v.filterLevel,
                         v.filterAttackLeft, v.filterDecayLeft, in);
}

inline bool voiceIsSilent(const VoicePool& p, int slot, const FrameInputs& in) {
    return voiceIsSilent(p.status[slot], p.ampLevel[slot], p.ampAttackLeft[slot],
                         p.ampDecayLeft[slot], p.filterLevel[slot], p.filterAttackLeft[slot],
                         p.filterDecayLeft[slot], in);
}

// A voice's frame runs in two parts, so that the chain guard can see every filter step of the
// frame before the shared state takes them. The first part: oscillator, tremolo and filter
// envelope, and the filter's coefficients when its filter runs (recorded in `chain`).
struct VoiceFilterStep {
    bool runs;
    LowpassCoefficients coefficients;
    double reach;  // of the state after the step
};

// The reach of a voice's state (voiceReach), from the cotangent of its filter's angle.
inline double filterStateReach(float cotangent, float frequency, const FrameInputs& in) {
    const double q = lowpassDamping(in.filterQuality);
    const double gain =
        Variant::filterInputIsBroadband(in)
            ? lowpassPeakGain(q)
            : noteGain(cotangent, std::tan(lowpassAngle(frequency, in.sampleRate)), q);
    return voiceReach(gain, Variant::filterInputBound(in));
}

inline VoiceFilterStep prepareVoice(VoiceState& v, const FrameInputs& in, FrameChain& chain) {
    v.output = Variant::tremolo(Variant::oscillatorSample(v, in), in);
    VoiceFilterStep step{false, {}, 0.0};
    if (in.filterBypass == 0.0f) {
        stepEnvelope(v.status, v.filterLevel, v.filterAttackLeft, v.filterAttackStep,
                     v.filterDecayLeft, v.filterDecayStep, v.filterReleaseRate);
        if (v.filterLevel > 0.0f) {
            const float cotangent =
                1.0f / std::tan(lowpassAngle(filterCutoff(v, in), in.sampleRate));
            step = {true, lowpassCoefficients(cotangent, in.filterQuality),
                    filterStateReach(cotangent, v.frequency, in)};
            chain.record(step.coefficients);
        }
    }
    return step;
}

// The second part, in slot order: the voice's step of the shared filter (its state scaled by
// `stateScale` first, and held within the voice's reach after) and the amplitude envelope.
// Returns the voice's share of the mix before Vol.
inline float finishVoice(VoiceState& v, const VoiceFilterStep& step, LowpassState& filter,
                         double stateScale) {
    if (step.runs) {
        filter.z1 *= stateScale;
        filter.z2 *= stateScale;
        v.output = lowpassRun(filter, step.coefficients, v.output);
        limitState(filter.z1, filter.z2, step.reach);
    }
    stepEnvelope(v.status, v.ampLevel, v.ampAttackLeft, v.ampAttackStep, v.ampDecayLeft,
                 v.ampDecayStep, v.ampReleaseRate);
    return v.ampLevel * v.output;
}

}  // namespace orvanta
