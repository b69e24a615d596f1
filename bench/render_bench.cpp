// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The shipped render loop against the plain one, and against itself as the load changes: 10 s at
// 44.1 kHz per iteration, blocks of 512 unless named. After the runs it measures each ratio with
// its target, timing the two sides in turn one second of audio at a time and taking the median
// of the rounds, so that a machine whose speed drifts shifts both sides alike. Then it renders
// 10 s of every scenario through both loops and prints how far apart they are. The exit status
// is 1 when the loops differ by more than allowed (the ratios depend on the machine and only
// inform). --ratio_rounds=N sets the rounds per ratio (default 15).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bench/dense_song.h"
#include "engine/reference/reference_render_loop.h"
#include "engine/synth_engine.h"
#include "orvanta_instrument_info.h"
#include "params/param_ids.h"
#include "params/param_table.h"
#include "params/synth_variant.h"

namespace orvanta {
namespace {

constexpr bool kSubtractive = kSynthVariant == SynthVariant::Subtractive;
constexpr const char* kInstrument = kInstrumentInfo.name;
constexpr float kSampleRate = 44100.0f;
constexpr int kFramesPerIteration = 10 * 44100;

// RealSong: the dense song (bench/dense_song.h) with the default patch, played over and over.
enum class Load { TenHeld, OneHeld, IdleNeverPlayed, IdleAfterRelease, RealSong };

struct Scenario {
    const char* name;
    Load load;
    int blockSize;
    // A note event every this many frames (0: none), with the same notes sounding. Either a
    // note-on that every held slot drops (the engine need not split its blocks for it), or,
    // with `eventsAct`, the highest note released and played again by turns, which splits them.
    int eventSpacing = 0;
    bool eventsAct = false;
};

const Scenario kScenarios[] = {
    {"TenHeld", Load::TenHeld, 512},
    {"TenHeldBlocksOf32", Load::TenHeld, 32},
    {"OneHeld", Load::OneHeld, 512},
    {"IdleNeverPlayed", Load::IdleNeverPlayed, 512},
    {"IdleAfterRelease", Load::IdleAfterRelease, 512},
    {"TenHeldBlocksOf8", Load::TenHeld, 8},
    {"TenHeldBlocksOf1", Load::TenHeld, 1},
    {"TenHeldNoteEvery16", Load::TenHeld, 512, 16},
    {"TenHeldActingNoteEvery16", Load::TenHeld, 512, 16, true},
    {"RealSong", Load::RealSong, 512},
};

void setReal(ParamTable& params, int index, float value) {
    const ParamDesc& row = params.row(index);
    params.updateRealValue(index, (value - row.minValue) / (row.maxValue - row.minValue));
}

// The costliest sound of each: Korvel with noise, tremolo and the LFO-moved filter; Lunder
// with the filter over all four harmonics.
void useScenarioFeatures(ParamTable& params) {
    if constexpr (kSubtractive) {
        setReal(params, param::kNoise, 1);
        setReal(params, param::kTremolo, 1);
        setReal(params, param::kVcfLfo, 1);
    } else {
        setReal(params, param::kAmp2, 0.5f);
        setReal(params, param::kAmp4, 0.25f);
    }
    setReal(params, param::kFilterBypass, 0);
}

void sendMidi(SynthEngine& engine, const std::vector<std::array<int, 3>>& messages) {
    std::vector<MidiMessage> list;
    for (const auto& m : messages) {
        list.push_back({0, static_cast<std::uint8_t>(m[0]), static_cast<std::uint8_t>(m[1]),
                        static_cast<std::uint8_t>(m[2])});
    }
    engine.processEvents(list);
}

void render(SynthEngine& engine, std::vector<float>& left, std::vector<float>& right, int frames,
            float* record = nullptr, int eventSpacing = 0, bool eventsAct = false) {
    const int blockSize = static_cast<int>(left.size());
    std::vector<MidiMessage> events;
    bool released = false;
    for (int frame = eventSpacing; eventSpacing > 0 && frame < blockSize; frame += eventSpacing) {
        if (!eventsAct) {
            events.push_back({frame, 0x90, 100, 100});
        } else {
            events.push_back({frame, static_cast<std::uint8_t>(released ? 0x90 : 0x80), 75, 100});
            released = !released;
        }
    }
    for (int done = 0; done < frames; done += blockSize) {
        const int n = std::min(blockSize, frames - done);
        if (!events.empty()) {
            engine.processEvents(events);
        }
        float* outputs[2] = {left.data(), right.data()};
        engine.processReplacing(outputs, n);
        if (record != nullptr) {
            std::copy(left.begin(), left.begin() + n, record + done);
        }
    }
}

// The dense song's events at their frames, and its length in frames.
struct Song {
    std::vector<std::int64_t> frames;
    std::vector<MidiMessage> messages;
    std::int64_t length = 0;
};

Song denseSongAtTheRate() {
    const double framesPerTick =
        bench::kSongSecondsPerQuarter * kSampleRate / bench::kSongTicksPerQuarter;
    Song song;
    for (const bench::SongEvent& e : bench::denseSong()) {
        song.frames.push_back(std::llround(static_cast<double>(e.tick) * framesPerTick));
        song.messages.push_back({0, e.status, e.data1, e.data2});
    }
    // Two seconds after the last note-off, for the releases, before it starts again.
    song.length = song.frames.back() + 2 * static_cast<std::int64_t>(kSampleRate);
    return song;
}

// Plays on through the song from `position`, block by block, each block's events at their frames.
void renderSong(SynthEngine& engine, const Song& song, std::int64_t& position,
                std::vector<float>& left, std::vector<float>& right, int frames, float* record) {
    const int blockSize = static_cast<int>(left.size());
    std::vector<MidiMessage> events;
    for (int done = 0; done < frames;) {
        const std::int64_t at = position % song.length;
        const int n =
            static_cast<int>(std::min<std::int64_t>({blockSize, frames - done, song.length - at}));
        events.clear();
        auto e = std::lower_bound(song.frames.begin(), song.frames.end(), at);
        for (; e != song.frames.end() && *e < at + n; ++e) {
            MidiMessage m = song.messages[static_cast<std::size_t>(e - song.frames.begin())];
            m.deltaFrames = static_cast<std::int32_t>(*e - at);
            events.push_back(m);
        }
        if (!events.empty()) {
            engine.processEvents(events);
        }
        float* outputs[2] = {left.data(), right.data()};
        engine.processReplacing(outputs, n);
        if (record != nullptr) {
            std::copy(left.begin(), left.begin() + n, record + done);
        }
        done += n;
        position += n;
    }
}

// An engine in the scenario's state, ready for the measured 10 s.
struct Rig {
    Rig(const Scenario& s, bool reference)
        : engine(params),
          left(s.blockSize),
          right(s.blockSize),
          eventSpacing(s.eventSpacing),
          eventsAct(s.eventsAct) {
        engine.resetEngine(kSampleRate);
        if (s.load == Load::RealSong) {
            song = denseSongAtTheRate();
            if (reference) {
                engine.setRenderLoop(referenceRenderLoop);
            }
            return;
        }
        useScenarioFeatures(params);
        if (reference) {
            engine.setRenderLoop(referenceRenderLoop);
        }
        const int notes = s.load == Load::OneHeld ? 1 : s.load == Load::IdleNeverPlayed ? 0 : 10;
        std::vector<std::array<int, 3>> on;
        for (int i = 0; i < notes; ++i) {
            on.push_back({0x90, 48 + 3 * i, 100});
        }
        sendMidi(engine, on);
        if (s.load == Load::IdleAfterRelease) {
            orvanta::render(engine, left, right, 44100);
            sendMidi(engine, {{0xB0, 123, 0}});
            orvanta::render(engine, left, right, 5 * 44100);
        }
    }

    void render(int frames, float* record = nullptr) {
        if (!song.frames.empty()) {
            renderSong(engine, song, songPosition, left, right, frames, record);
            return;
        }
        orvanta::render(engine, left, right, frames, record, eventSpacing, eventsAct);
    }

    ParamTable params;
    SynthEngine engine;
    Song song;
    std::int64_t songPosition = 0;
    std::vector<float> left, right;
    int eventSpacing;
    bool eventsAct;
};

void renderTenSeconds(benchmark::State& state, const Scenario& s, bool reference) {
    Rig rig(s, reference);
    for (auto _ : state) {
        rig.render(kFramesPerIteration);
        benchmark::DoNotOptimize(rig.left.data());
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations()) * kFramesPerIteration;
    state.counters["x_realtime"] =
        benchmark::Counter(frames / kSampleRate, benchmark::Counter::kIsRate);
}

std::string runName(const Scenario& s, bool reference) {
    return std::string(reference ? "Reference/" : "Fast/") + s.name;
}

void registerBenchmarks() {
    for (const Scenario& s : kScenarios) {
        benchmark::RegisterBenchmark(runName(s, false).c_str(), renderTenSeconds, s, false)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(runName(kScenarios[0], true).c_str(), renderTenSeconds,
                                 kScenarios[0], true)
        ->Unit(benchmark::kMillisecond);
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double timeOneSecond(Rig& rig) {
    const double start = threadSeconds();
    rig.render(44100);
    benchmark::DoNotOptimize(rig.left.data());
    return threadSeconds() - start;
}

struct Ratio {
    const char* what;
    Scenario slower;
    bool slowerIsReference;
    Scenario faster;
    double target;
    bool atMost;  // the ratio must stay at or below the target (otherwise at or above)
};

void printRatios(int rounds) {
    const Scenario& ten = kScenarios[0];
    const Ratio ratios[] = {
        {"ten held: plain loop / shipped loop", ten, true, ten, 16.0, false},
        {"ten held / one held", ten, false, kScenarios[2], 7.0, false},
        {"ten held / idle, never played", ten, false, kScenarios[3], 100.0, false},
        {"ten held / idle, 5 s after release", ten, false, kScenarios[4], 100.0, false},
        {"blocks of 32 / blocks of 512", kScenarios[1], false, ten, 1.3, true},
        {"blocks of 8 / blocks of 512", kScenarios[5], false, ten, 1.2, true},
        {"blocks of 1 / blocks of 512", kScenarios[6], false, ten, 4.0, true},
        {"a note every 16 frames / none", kScenarios[7], false, ten, 1.2, true},
        {"an acting note every 16 frames / none", kScenarios[8], false, ten, 1.2, true},
    };
    std::printf("\n%s ratios of CPU time, median of %d rounds of 1 s each side\n", kInstrument,
                rounds);
    std::printf("  %-38s %10s %10s\n", "ratio", "measured", "target");
    for (const Ratio& r : ratios) {
        Rig slower(r.slower, r.slowerIsReference), faster(r.faster, false);
        std::vector<double> measured;
        for (int i = 0; i < rounds; ++i) {
            const double a = timeOneSecond(slower);
            const double b = timeOneSecond(faster);
            measured.push_back(a / std::max(b, 1e-9));
        }
        std::sort(measured.begin(), measured.end());
        const double ratio = measured[measured.size() / 2];
        const bool met = r.atMost ? ratio <= r.target : ratio >= r.target;
        std::printf("  %-38s %9.2fx %s%7.2fx  %s\n", r.what, ratio,
                    r.atMost ? "<=" : ">=", r.target, met ? "met" : "MISSED");
    }
}

// 10 s of the scenario through both loops: the RMS of the difference must be 120 dB below the
// reference's and no sample may differ by more than 1e-4 (silence must match exactly).
bool checkEquivalence() {
    std::printf("\n%s shipped loop against the plain loop over 10 s\n", kInstrument);
    std::printf("  %-22s %12s %14s %14s %12s\n", "scenario", "max |diff|", "max / peak",
                "diff / signal", "result");
    bool allMet = true;
    std::vector<float> expected(kFramesPerIteration), actual(kFramesPerIteration);
    for (const Scenario& s : kScenarios) {
        Rig reference(s, true), fast(s, false);
        reference.render(kFramesPerIteration, expected.data());
        fast.render(kFramesPerIteration, actual.data());
        double maxAbs = 0, peak = 0, sumRef = 0, sumDiff = 0;
        for (int i = 0; i < kFramesPerIteration; ++i) {
            const double e = static_cast<double>(actual[i]) - expected[i];
            maxAbs = std::max(maxAbs, std::fabs(e));
            peak = std::max(peak, std::fabs(static_cast<double>(expected[i])));
            sumRef += static_cast<double>(expected[i]) * expected[i];
            sumDiff += e * e;
        }
        const bool met = maxAbs <= 1e-4 && sumDiff <= 1e-12 * sumRef;
        allMet = allMet && met;
        char level[32];
        if (sumDiff == 0) {
            std::snprintf(level, sizeof level, "%s", sumRef == 0 ? "both silent" : "identical");
        } else {
            std::snprintf(level, sizeof level, "%.1f dB", 10 * std::log10(sumDiff / sumRef));
        }
        char maxLevel[32];
        if (maxAbs == 0) {
            std::snprintf(maxLevel, sizeof maxLevel, "%s", "0");
        } else {
            std::snprintf(maxLevel, sizeof maxLevel, "%.1f dB", 20 * std::log10(maxAbs / peak));
        }
        std::printf("  %-22s %12.3g %14s %14s %12s\n", s.name, maxAbs, maxLevel, level,
                    met ? "met" : "MISSED");
    }
    return allMet;
}

}  // namespace
}  // namespace orvanta

int main(int argc, char** argv) {
    int rounds = 15;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ratio_rounds=", 15) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 15));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    orvanta::registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orvanta::printRatios(rounds);
    return orvanta::checkEquivalence() ? 0 : 1;
}
