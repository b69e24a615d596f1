// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The envelopes of a voice over a chunk of frames, a stage at a time, with exactly the steps
// the plain loop takes frame by frame.
#if defined(ORVANTA_ENGINE_VECTOR_ENVELOPE_STAGE_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORVANTA_ENGINE_VECTOR_ENVELOPE_STAGE_INL_H_
#undef ORVANTA_ENGINE_VECTOR_ENVELOPE_STAGE_INL_H_
#else
#define ORVANTA_ENGINE_VECTOR_ENVELOPE_STAGE_INL_H_
#endif

#include <hwy/highway.h>

#include <bit>
#include <cstdint>

#include "engine/envelope.h"
#include "engine/render_scratch.h"
#include "engine/vector/kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace orvanta {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// Adds `step` to `level` once per frame of [begin, end), recording the level after each frame.
inline float rampLevel(float level, float step, float* levels, int begin, int end) {
    for (int k = begin; k < end; ++k) {
        level += step;
        levels[k] = level;
    }
    return level;
}

// Frames of [0, frames) before a count of `left` runs out; counts are whole numbers.
inline int framesOfCount(float left, int frames) {
    return left <= 0.0f ? 0 : left >= static_cast<float>(frames) ? frames : static_cast<int>(left);
}

// Steps one envelope of a voice over the chunk's frames and records its level after each step:
// the frames of stepEnvelope, taken a stage at a time. The levels past the last frame repeat the
// last one, so the vector stages read sane values there.
struct EnvelopeRun {
    bool steady;  // the level never moved
    bool ended;   // a release reached 0
};

inline EnvelopeRun stepEnvelopeOverChunk(float status, float& level, float& attackLeft,
                                         float attackStep, float& decayLeft, float decayStep,
                                         float releaseRate, float* levels, int frames, int lanes) {
    float l = level;
    int k = 0;
    if (status == kVoiceHeld) {
        const int attack = framesOfCount(attackLeft, frames);
        if (attack > 0) {
            l = rampLevel(l, attackStep, levels, 0, attack - 1);
            // The frame that ends the attack also takes the first decay step.
            l += attackStep;
            attackLeft -= static_cast<float>(attack);
            if (attackLeft <= 0.0f && decayLeft > 0.0f) {
                l += decayStep;
                decayLeft -= 1.0f;
            }
            levels[attack - 1] = l;
            k = attack;
        }
        if (attackLeft <= 0.0f) {
            const int decay = framesOfCount(decayLeft, frames - k);
            l = rampLevel(l, decayStep, levels, k, k + decay);
            decayLeft -= static_cast<float>(decay);
            k += decay;
        }
    } else if (status == kVoiceReleased && l > 0.0f) {
        for (; k < frames && l > 0.0f; ++k) {
            l += l * releaseRate;
            if (l < kSilentLevel) {
                l = 0.0f;
            }
            levels[k] = l;
        }
    }
    // Sustain, a finished release, or a slot never played: the level stays.
    fillConstant(levels, l, k, lanes);
    const bool ended = k > 0 && status == kVoiceReleased && l == 0.0f;
    level = l;
    return {k == 0, ended};
}

// stepEnvelopeOverChunk for a level array kept from chunk to chunk: while the level stays (a
// sustain, a finished release, a slot never played) the array, once filled, is left as it is.
inline EnvelopeRun stepKeptEnvelope(float status, float& level, float& attackLeft, float attackStep,
                                    float& decayLeft, float decayStep, float releaseRate,
                                    float* levels, bool& held, std::uint32_t& heldBits, int frames,
                                    int lanes) {
    const bool stays = status == kVoiceHeld ? attackLeft <= 0.0f && decayLeft <= 0.0f
                                            : !(status == kVoiceReleased && level > 0.0f);
    if (!stays) {
        held = false;
        return stepEnvelopeOverChunk(status, level, attackLeft, attackStep, decayLeft, decayStep,
                                     releaseRate, levels, frames, lanes);
    }
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(level);
    if (!held || heldBits != bits) {
        fillConstant(levels, level, 0, kChunkFrames);
        held = true;
        heldBits = bits;
    }
    return {true, false};
}

// One envelope (amplitude or filter) of every slot, as the voice pool holds it.
struct EnvelopeSlots {
    const float* status;
    float* level;
    float* attackLeft;
    const float* attackStep;
    float* decayLeft;
    const float* decayStep;
};

// The envelopes of the sounding voices (`voices`, the chunk arrays of slots `slots`) whose level
// ramps through the whole chunk in one stage (an attack that goes on past its end, or a decay
// that lasts at least to its end), stepped together: one vector addition per frame for all of
// them, lane i holding voice i, the very additions each voice's own ramp makes. `ramped[i]`
// tells which voice took them; the others are left to stepKeptEnvelope.
template <class LevelsOf>
void rampTogether(const EnvelopeSlots& e, const int* slots, VoiceChunk* const* voices, int count,
                  LevelsOf levelsOf, int frames, int lanes, bool* ramped) {
    constexpr int kGroupLanes = 16;  // at least the lanes of any float vector
    float start[kGroupLanes * 2] = {};
    float step[kGroupLanes * 2] = {};
    int members[kNumVoices];
    int n = 0;
    const auto whole = static_cast<float>(frames);
    for (int i = 0; i < count; ++i) {
        const int v = slots[i];
        ramped[i] = false;
        if (e.status[v] != kVoiceHeld) {
            continue;
        }
        if (e.attackLeft[v] > whole) {
            step[n] = e.attackStep[v];
        } else if (e.attackLeft[v] <= 0.0f && e.decayLeft[v] >= whole) {
            step[n] = e.decayStep[v];
        } else {
            continue;
        }
        start[n] = e.level[v];
        members[n++] = i;
        ramped[i] = true;
    }
    if (n < 2) {
        if (n == 1) {
            ramped[members[0]] = false;  // one ramp alone gains nothing
        }
        return;
    }
    const DF df;
    const int width = static_cast<int>(hn::Lanes(df));
    float levels[kChunkFrames * kGroupLanes * 2];
    const int stride = (n + width - 1) / width * width;
    for (int g = 0; g < n; g += width) {
        auto level = hn::LoadU(df, start + g);
        const auto by = hn::LoadU(df, step + g);
        for (int k = 0; k < frames; ++k) {
            level = hn::Add(level, by);
            hn::StoreU(level, df, levels + k * stride + g);
        }
    }
    for (int m = 0; m < n; ++m) {
        const int i = members[m];
        const int v = slots[i];
        float* out = levelsOf(*voices[i]);
        for (int k = 0; k < frames; ++k) {
            out[k] = levels[k * stride + m];
        }
        const float last = out[frames - 1];
        fillConstant(out, last, frames, lanes);
        e.level[v] = last;
        if (e.attackLeft[v] > whole) {
            e.attackLeft[v] -= whole;
        } else {
            e.decayLeft[v] -= whole;
        }
    }
}

}  // namespace
// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace orvanta
HWY_AFTER_NAMESPACE();

#endif  // ORVANTA_ENGINE_VECTOR_ENVELOPE_STAGE_INL_H_
