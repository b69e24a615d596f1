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

// Four lanes of floats: a group of voices stepped together.
using D4 = hn::CappedTag<float, 4>;

#if HWY_TARGET != HWY_SCALAR
// Rows r0..r3 (frames k..k+3, lane m holding voice m) stored as columns: out[m][k..k+3].
template <class V>
void store4x4(D4 d4, V r0, V r1, V r2, V r3, float* const* out, int k) {
    const hn::Repartition<double, D4> d2;
    const auto t0 = hn::BitCast(d2, hn::InterleaveLower(d4, r0, r1));  // a0 b0 a1 b1
    const auto t1 = hn::BitCast(d2, hn::InterleaveLower(d4, r2, r3));  // c0 d0 c1 d1
    const auto t2 = hn::BitCast(d2, hn::InterleaveUpper(d4, r0, r1));  // a2 b2 a3 b3
    const auto t3 = hn::BitCast(d2, hn::InterleaveUpper(d4, r2, r3));  // c2 d2 c3 d3
    hn::StoreU(hn::BitCast(d4, hn::InterleaveLower(d2, t0, t1)), d4, out[0] + k);
    hn::StoreU(hn::BitCast(d4, hn::InterleaveUpper(d2, t0, t1)), d4, out[1] + k);
    hn::StoreU(hn::BitCast(d4, hn::InterleaveLower(d2, t2, t3)), d4, out[2] + k);
    hn::StoreU(hn::BitCast(d4, hn::InterleaveUpper(d2, t2, t3)), d4, out[3] + k);
}
#endif

// One envelope (amplitude or filter) of every slot, as the voice pool holds it.
struct EnvelopeSlots {
    const float* status;
    float* level;
    float* attackLeft;
    const float* attackStep;
    float* decayLeft;
    const float* decayStep;
    const float* releaseRate;
};

// Which voices stepTogether took, and whose release ended in the chunk.
struct TogetherRuns {
    bool stepped[kNumVoices];
    bool ended[kNumVoices];
};

#if HWY_TARGET != HWY_SCALAR
// `Groups` groups of four voices, four frames at a time: the four steps' vectors, frame by
// frame, are turned into each voice's four frames to be stored. The groups' steps are
// independent, so they are taken side by side.
template <int Groups, class StepOf, class Heard>
void stepGroups(const StepOf& stepOf, const Heard& heard, const float* start, const float* step,
                const float* rate, const float* releases, float* const* out, int frames) {
    static_assert(Groups >= 1 && Groups <= 3, "one to three groups of four voices");
    const D4 d4;
    // Group g's lanes; a group past `Groups` repeats the first and is never stepped.
    const auto load = [&](const float* from, int g) {
        return hn::LoadU(d4, from + 4 * (g < Groups ? g : 0));
    };
    auto level0 = load(start, 0), level1 = load(start, 1), level2 = load(start, 2);
    const auto by0 = load(step, 0), by1 = load(step, 1), by2 = load(step, 2);
    const auto times0 = load(rate, 0), times1 = load(rate, 1), times2 = load(rate, 2);
    const auto release0 = hn::MaskFromVec(load(releases, 0)),
               release1 = hn::MaskFromVec(load(releases, 1)),
               release2 = hn::MaskFromVec(load(releases, 2));
    const auto fourFrames = [&](auto& level, auto by, auto times, auto isRelease, int g, int k) {
        const auto f0 = stepOf(level, by, times, isRelease);
        const auto f1 = stepOf(f0, by, times, isRelease);
        const auto f2 = stepOf(f1, by, times, isRelease);
        level = stepOf(f2, by, times, isRelease);
        store4x4(d4, heard(f0, isRelease), heard(f1, isRelease), heard(f2, isRelease),
                 heard(level, isRelease), out + 4 * g, k);
    };
    for (int k = 0; k < frames; k += 4) {
        fourFrames(level0, by0, times0, release0, 0, k);
        if constexpr (Groups > 1) {
            fourFrames(level1, by1, times1, release1, 1, k);
        }
        if constexpr (Groups > 2) {
            fourFrames(level2, by2, times2, release2, 2, k);
        }
    }
}
#endif

// The envelopes of the sounding voices (`voices`, the chunk arrays of slots `slots`) that keep to
// one stage through the whole chunk, stepped together: lane i holds voice i, and each frame takes
// one vector step for all of them, the very steps each voice's own run takes. A ramp (an attack
// that goes on past the chunk's end, or a decay that lasts at least to it) adds its step; a
// release (of a level above 0) adds level x rate and ends at 0 below kSilentLevel, where it stays,
// since 0 x rate adds nothing. `runs.stepped[i]` tells which voice was taken; the others are left
// to stepKeptEnvelope.
template <class LevelsOf>
void stepTogether(const EnvelopeSlots& e, const int* slots, VoiceChunk* const* voices, int count,
                  LevelsOf levelsOf, int frames, int lanes, TogetherRuns& runs) {
    constexpr int kGroupLanes = 12;  // three groups of four
    float start[kGroupLanes] = {};
    float step[kGroupLanes] = {};
    float rate[kGroupLanes] = {};
    float releases[kGroupLanes] = {};  // all bits set in the lanes of a release
    int members[kNumVoices];
    int n = 0;
    const auto whole = static_cast<float>(frames);
    for (int i = 0; i < count; ++i) {
        const int v = slots[i];
        runs.stepped[i] = false;
        runs.ended[i] = false;
        if (e.status[v] == kVoiceHeld) {
            if (e.attackLeft[v] > whole) {
                step[n] = e.attackStep[v];
            } else if (e.attackLeft[v] <= 0.0f && e.decayLeft[v] >= whole) {
                step[n] = e.decayStep[v];
            } else {
                continue;
            }
            rate[n] = 0.0f;
            releases[n] = 0.0f;
        } else if (e.status[v] == kVoiceReleased && e.level[v] > 0.0f) {
            step[n] = 0.0f;
            rate[n] = e.releaseRate[v];
            releases[n] = std::bit_cast<float>(~std::uint32_t{0});
        } else {
            continue;
        }
        start[n] = e.level[v];
        members[n++] = i;
        runs.stepped[i] = true;
    }
    if (n < 2) {
        if (n == 1) {
            runs.stepped[members[0]] = false;  // one voice alone gains nothing
        }
        return;
    }
    // A release's level never rises, so the first level below kSilentLevel is the same whether
    // or not the ones before were held at 0, and every level after it is below too: the step
    // leaves that test to the stored levels, which keeps it off the chain from frame to frame.
    const D4 d4;
    const auto silent = hn::Set(d4, kSilentLevel);
    const auto stepOf = [&](auto level, auto by, auto times, auto isRelease) {
        const auto ramped = hn::Add(level, by);
        const auto released = hn::Add(level, hn::Mul(level, times));
        return hn::IfThenElse(isRelease, released, ramped);
    };
    const auto heard = [&](auto level, auto isRelease) {
        return hn::IfThenZeroElse(hn::And(isRelease, hn::Lt(level, silent)), level);
    };
    float unused[kChunkFrames + 4];
    float* out[kGroupLanes];
    for (int m = 0; m < kGroupLanes; ++m) {
        out[m] = m < n ? levelsOf(*voices[members[m]]) : unused;
    }
#if HWY_TARGET == HWY_SCALAR
    for (int g = 0; g < n; ++g) {
        auto level = hn::LoadU(d4, start + g);
        const auto by = hn::LoadU(d4, step + g);
        const auto times = hn::LoadU(d4, rate + g);
        const auto isRelease = hn::MaskFromVec(hn::LoadU(d4, releases + g));
        for (int k = 0; k < frames; ++k) {
            level = stepOf(level, by, times, isRelease);
            out[g][k] = hn::GetLane(heard(level, isRelease));
        }
    }
#else
    static_assert(kNumVoices <= kGroupLanes, "three groups of four voices");
    // Only as many groups as there are voices to step: in a song few voices ramp or release at
    // once.
    if (n <= 4) {
        stepGroups<1>(stepOf, heard, start, step, rate, releases, out, frames);
    } else if (n <= 8) {
        stepGroups<2>(stepOf, heard, start, step, rate, releases, out, frames);
    } else {
        stepGroups<3>(stepOf, heard, start, step, rate, releases, out, frames);
    }
#endif
    for (int m = 0; m < n; ++m) {
        const int i = members[m];
        const int v = slots[i];
        const float last = out[m][frames - 1];
        fillConstant(out[m], last, frames, lanes);
        e.level[v] = last;
        if (e.status[v] != kVoiceHeld) {
            runs.ended[i] = last == 0.0f;
        } else if (e.attackLeft[v] > whole) {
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
