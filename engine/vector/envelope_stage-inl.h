// The envelopes of a voice over a chunk of frames, a stage at a time, with exactly the steps
// the plain loop takes frame by frame.
#if defined(ORVANTA_ENGINE_VECTOR_ENVELOPE_STAGE_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORVANTA_ENGINE_VECTOR_ENVELOPE_STAGE_INL_H_
#undef ORVANTA_ENGINE_VECTOR_ENVELOPE_STAGE_INL_H_
#else
#define ORVANTA_ENGINE_VECTOR_ENVELOPE_STAGE_INL_H_
#endif

#include <hwy/highway.h>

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

}  // namespace
// NOLINTNEXTLINE(google-readability-namespace-comments)
}  // namespace HWY_NAMESPACE
}  // namespace orvanta
HWY_AFTER_NAMESPACE();

#endif  // ORVANTA_ENGINE_VECTOR_ENVELOPE_STAGE_INL_H_
