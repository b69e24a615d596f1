// One frame of one voice: oscillator, tremolo (Subtractive), filter envelope and the shared
// low-pass, amplitude envelope, as the plain frame-by-frame loop runs them. The vectorised loop
// takes the same steps over a chunk of frames and must give the same samples.
#pragma once

#include <cstdint>

#include "engine/chain_guard.h"
#include "engine/envelope.h"
#include "engine/oscillator_phase.h"
#include "engine/param_indexes.h"
#include "engine/shared_lowpass.h"
#include "engine/voice_pool.h"
#include "engine/voice_state.h"
#include "params/param_table.h"
#include "params/synth_variant.h"

namespace orvanta {

// What every voice of a frame reads: the time and the parameters of the frame loop.
struct FrameInputs {
    double time;  // seconds since the engine was reset
    float sampleRate;
    float volume;
    float filterBypass;
    float filterQuality;
    // Subtractive
    float noise;
    float tremolo;
    float vcfLfo;
    float lfoFrequency;
    float lfo;  // sin(2 pi LFOfreq t), the same for every voice; set by computeLfo
    // Additive
    float harmonicAmp[4];
};

// The parameters only; `time` is left at 0.
inline FrameInputs readFrameParameters(const ParamTable& params, float sampleRate) {
    FrameInputs in{};
    in.sampleRate = sampleRate;
    in.volume = params.getRealValue(param::kVolume);
    in.filterBypass = params.getRealValue(param::kFilterBypass);
    in.filterQuality = params.getRealValue(param::kFilterQuality);
    if constexpr (kSynthVariant == SynthVariant::Subtractive) {
        in.noise = params.getRealValue(param::kNoise);
        in.tremolo = params.getRealValue(param::kTremolo);
        in.vcfLfo = params.getRealValue(param::kVcfLfo);
        in.lfoFrequency = params.getRealValue(param::kLfoFreq);
    } else {
        in.harmonicAmp[0] = params.getRealValue(param::kAmp1);
        in.harmonicAmp[1] = params.getRealValue(param::kAmp2);
        in.harmonicAmp[2] = params.getRealValue(param::kAmp3);
        in.harmonicAmp[3] = params.getRealValue(param::kAmp4);
    }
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
    if constexpr (kSynthVariant == SynthVariant::Subtractive) {
        if (in.tremolo != 0.0f || (in.vcfLfo != 0.0f && in.filterBypass == 0.0f)) {
            in.lfo = sineOfCycles(static_cast<double>(in.lfoFrequency) * in.time);
        }
    }
}

// The voice's raw sample of the frame.
inline float oscillatorSample(const VoiceState& v, const FrameInputs& in) {
    const double cycles = static_cast<double>(v.frequency) * in.time;
    const double tone = cycles + static_cast<double>(v.phaseOffset);
    if constexpr (kSynthVariant == SynthVariant::Subtractive) {
        if (in.noise == 0.0f) {
            return sineOfCycles(tone);
        }
        // The note's phase scaled by a sine of itself: broadband once t has grown. The scaling
        // sine stays in double precision, since the phase it scales grows without bound.
        return sineOfCycles(preciseSineOfCycles(cycles) * cycles);
    } else {
        float sum = 0.0f;
        for (int h = 0; h < 4; ++h) {
            sum += in.harmonicAmp[h] * sineOfCycles(tone * (h + 1));
        }
        return sum / 4.0f;
    }
}

inline float filterCutoff(const VoiceState& v, const FrameInputs& in) {
    if constexpr (kSynthVariant == SynthVariant::Subtractive) {
        if (in.vcfLfo != 0.0f) {
            return v.frequency + v.filterLevel * in.lfo;
        }
        return v.frequency + v.frequency * v.filterLevel;
    } else {
        return v.frequency + (v.filterLevel / 10.0f) * v.frequency;
    }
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

// The largest input the voice's filter gets: the oscillator's sample after the tremolo.
inline double filterInputBound(const FrameInputs& in) {
    if constexpr (kSynthVariant == SynthVariant::Subtractive) {
        return 1.0;
    } else {
        return (std::fabs(in.harmonicAmp[0]) + std::fabs(in.harmonicAmp[1]) +
                std::fabs(in.harmonicAmp[2]) + std::fabs(in.harmonicAmp[3])) /
               4.0;
    }
}

// True when the voice's signal spreads over every frequency (the noise oscillator), so that its
// filter's resonance peak counts rather than its gain at the note.
inline bool filterInputIsBroadband(const FrameInputs& in) {
    if constexpr (kSynthVariant == SynthVariant::Subtractive) {
        return in.noise != 0.0f;
    } else {
        return false;
    }
}

// The reach of a voice's state (voiceReach), from the cotangent of its filter's angle.
inline double filterStateReach(float cotangent, float frequency, const FrameInputs& in) {
    const double q = lowpassDamping(in.filterQuality);
    const double gain =
        filterInputIsBroadband(in)
            ? lowpassPeakGain(q)
            : noteGain(cotangent, std::tan(lowpassAngle(frequency, in.sampleRate)), q);
    return voiceReach(gain, filterInputBound(in));
}

inline VoiceFilterStep prepareVoice(VoiceState& v, const FrameInputs& in, FrameChain& chain) {
    v.output = oscillatorSample(v, in);
    if constexpr (kSynthVariant == SynthVariant::Subtractive) {
        if (in.tremolo != 0.0f) {
            v.output = in.lfo * v.output;
        }
    }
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
