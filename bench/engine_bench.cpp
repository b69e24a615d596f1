// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders 10 s of audio per iteration in blocks of 64 or 512 frames at 44.1 kHz: an idle engine,
// one held note and ten held notes, with every sound feature of the instrument switched on.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/synth_engine.h"
#include "params/param_ids.h"
#include "params/param_table.h"
#include "params/synth_variant.h"

namespace orvanta {
namespace {

constexpr float kSampleRate = 44100.0f;
constexpr int kFramesPerIteration = 10 * 44100;

// Turns a value in the parameter's own units into its fraction of the row's range: minValue gives
// 0, maxValue gives 1. The row's range must not be empty, since its width is the divisor.
void setReal(ParamTable& params, int index, float value) {
    const ParamDesc& row = params.row(index);
    params.updateRealValue(index, (value - row.minValue) / (row.maxValue - row.minValue));
}

void useEveryFeature(ParamTable& params) {
    // This is no template, so the branch not taken is still compiled: the ids of both variants
    // must exist in every build.
    if constexpr (kSynthVariant == SynthVariant::Subtractive) {
        setReal(params, param::kNoise, 1);
        setReal(params, param::kTremolo, 1);
        setReal(params, param::kVcfLfo, 1);
    } else {
        setReal(params, param::kAmp2, 0.5f);
        setReal(params, param::kAmp4, 0.25f);
    }
    setReal(params, param::kFilterBypass, 0);
}

// The count may be at most kNumVoices, the size of the array; 0 passes an empty span. Keys rise by
// minor thirds from 48, so ten notes end at 75.
void playNotes(SynthEngine& engine, int count) {
    std::array<MidiMessage, kNumVoices> notes{};
    for (int i = 0; i < count; ++i) {
        notes[i] = {0, 0x90, static_cast<std::uint8_t>(48 + 3 * i), 100};
    }
    engine.processEvents(std::span(notes.data(), static_cast<std::size_t>(count)));
}

void renderTenSeconds(benchmark::State& state, int notes) {
    const int blockSize = static_cast<int>(state.range(0));
    ParamTable params;
    useEveryFeature(params);
    SynthEngine engine(params);
    engine.resetEngine(kSampleRate);
    // Sent once, before the timed loop, and never released, so later iterations carry on with the
    // same notes.
    playNotes(engine, notes);
    std::vector<float> left(blockSize), right(blockSize);
    float* outputs[2] = {left.data(), right.data()};
    for (auto _ : state) {
        // Only whole blocks are rendered: at 64 frames, 6891 calls make 441024 frames.
        for (int done = 0; done < kFramesPerIteration; done += blockSize) {
            engine.processReplacing(outputs, blockSize);
        }
        // Keeps the compiler from dropping sample writes that nothing here reads.
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations()) * kFramesPerIteration;
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // Seconds of audio per second of run time: 10 s rendered in 0.1 s gives 100.
    state.counters["x_realtime"] =
        benchmark::Counter(frames / kSampleRate, benchmark::Counter::kIsRate);
}

void Idle(benchmark::State& state) {
    renderTenSeconds(state, 0);
}
void OneHeldNote(benchmark::State& state) {
    renderTenSeconds(state, 1);
}
void TenHeldNotes(benchmark::State& state) {
    renderTenSeconds(state, kNumVoices);
}

BENCHMARK(Idle)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(OneHeldNote)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);
// With blocks of 1 frame an iteration makes 441000 calls, so the fixed cost of a call shows.
BENCHMARK(TenHeldNotes)->Arg(1)->Arg(8)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanta
