// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The choice of instruction set for the shipped render loop: the stages of
// engine/vector/render_stages-inl.h are compiled once per instruction set, and the best one the
// processor has is chosen when the first engine is built.
//
// The envelopes and the time base take exactly the plain loop's steps; the samples differ from
// it only in the last bits, where the vector sines and tangent, the harmonics' angle sums, the
// regrouped filter step and the shared state's composed step per frame round differently.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/fast_render_loop.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// foreach_target.h must come first.
#include <hwy/highway.h>

#include <cpuid.h>

#include <cstdint>

#include "engine/render_loop.h"
#include "engine/vector/render_stages-inl.h"

#if HWY_ONCE
namespace orvanta {
namespace {

struct CompiledLoop {
    std::int64_t target;
    RenderLoop loop;
};

// The loop of every instruction set compiled in, best first.
constexpr CompiledLoop kCompiledLoops[] = {
#if HWY_TARGETS & HWY_AVX3
    {HWY_AVX3, &N_AVX3::RenderVoices},
#endif
#if HWY_TARGETS & HWY_AVX2
    {HWY_AVX2, &N_AVX2::RenderVoices},
#endif
#if HWY_TARGETS & HWY_SSE4
    {HWY_SSE4, &N_SSE4::RenderVoices},
#endif
#if HWY_TARGETS & HWY_EMU128
    {HWY_EMU128, &N_EMU128::RenderVoices},
#endif
#if HWY_TARGETS & HWY_SCALAR
    {HWY_SCALAR, &N_SCALAR::RenderVoices},
#endif
};

}  // namespace

// Not every compiler's __builtin_cpu_supports knows F16C: CPUID leaf 1, ECX bit 29.
static bool processorHasF16c() {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 29)) != 0;
}

// The processor's features are read here rather than by Highway's library, which the plug-in
// files do not link: the instruction sets of Highway's SSE4, AVX2 and AVX3 (AVX-512) targets.
std::int64_t processorRenderTargets() {
    __builtin_cpu_init();
    std::int64_t targets = HWY_SCALAR | HWY_EMU128;
    const bool sse4 = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
                      __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("pclmul") &&
                      __builtin_cpu_supports("aes");
    if (sse4) {
        targets |= HWY_SSE4;
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
            __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && processorHasF16c()) {
            targets |= HWY_AVX2;
            if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw")) {
                targets |= HWY_AVX3;
            }
        }
    }
    return targets;
}

RenderLoop fastRenderLoop() {
    const std::int64_t runnable = processorRenderTargets();
    for (const CompiledLoop& c : kCompiledLoops) {
        if ((c.target & runnable) != 0) {
            return c.loop;
        }
    }
    return kCompiledLoops[0].loop;
}

std::int64_t compiledRenderTargets() {
    std::int64_t targets = 0;
    for (const CompiledLoop& c : kCompiledLoops) {
        targets |= c.target;
    }
    return targets;
}

RenderLoop fastRenderLoopFor(std::int64_t target) {
    for (const CompiledLoop& c : kCompiledLoops) {
        if (c.target == target) {
            return c.loop;
        }
    }
    return nullptr;
}

}  // namespace orvanta
#endif
