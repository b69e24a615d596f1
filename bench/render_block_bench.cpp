// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// orvanta-render run as a user runs it, on the demo phrase through each of our instruments with
// blocks of 1 and of 512 frames. The WAV writer stages its output, so the block size must not
// change the I/O: the target is --block 1 at most 3 times the time of --block 512. After the
// benchmarks it times both block sizes in turn, --ratio_rounds=N rounds (default 5), and prints
// the median ratio with the kernel's share of each run. The ratios depend on the machine and
// only inform; the exit status is 1 only when the tool fails.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kTargetRatio = 3.0;

struct Instrument {
    const char* name;
    const char* path;
};

const Instrument kInstruments[] = {ORVANTA_BENCH_PLUGINS};

struct RunTimes {
    double wall = 0.0;
    double kernel = 0.0;
    bool ok = false;
};

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

double now() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

std::string outputPath() {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != 0 ? folder : "/tmp") +
           "/orvanta-render-block-bench-" + std::to_string(getpid()) + ".wav";
}

// One render of the demo phrase, as a process of its own.
RunTimes renderOnce(const Instrument& instrument, int block) {
    const std::string out = outputPath();
    const std::string blockText = std::to_string(block);
    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
        const char* argv[] = {ORVANTA_RENDER_TOOL, instrument.path, "--quiet",   "--block",
                              blockText.c_str(),   "--out",         out.c_str(), nullptr};
        execv(argv[0], const_cast<char**>(argv));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    RunTimes times;
    times.wall = now() - start;
    times.kernel = seconds(usage.ru_stime);
    times.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    unlink(out.c_str());
    return times;
}

bool failed = false;

void BM_RenderDemo(benchmark::State& state, Instrument instrument, int block) {
    for (auto _ : state) {
        const RunTimes times = renderOnce(instrument, block);
        if (!times.ok) {
            failed = true;
            state.SkipWithError("orvanta-render failed");
            return;
        }
        state.SetIterationTime(times.wall);
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void printRatios(int rounds) {
    std::printf("\n--block 1 against --block 512, median of %d rounds (target: at most %.0fx)\n",
                rounds, kTargetRatio);
    for (const Instrument& instrument : kInstruments) {
        std::vector<double> ratios;
        std::vector<double> one;
        std::vector<double> large;
        std::vector<double> kernelOne;
        std::vector<double> kernelLarge;
        for (int round = 0; round < rounds; ++round) {
            const RunTimes small = renderOnce(instrument, 1);
            const RunTimes big = renderOnce(instrument, 512);
            if (!small.ok || !big.ok) {
                failed = true;
                std::printf("%s: orvanta-render failed\n", instrument.name);
                return;
            }
            ratios.push_back(small.wall / std::max(big.wall, 1e-9));
            one.push_back(small.wall);
            large.push_back(big.wall);
            kernelOne.push_back(small.kernel);
            kernelLarge.push_back(big.kernel);
        }
        const double ratio = median(ratios);
        std::printf(
            "%s: --block 1 %.3f s (kernel %.3f s), --block 512 %.3f s (kernel %.3f s): "
            "%.2fx, %s\n",
            instrument.name, median(one), median(kernelOne), median(large), median(kernelLarge),
            ratio, ratio <= kTargetRatio ? "within the target" : "above the target");
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ratio_rounds=", 15) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 15));
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    for (const Instrument& instrument : kInstruments) {
        for (int block : {1, 512}) {
            benchmark::RegisterBenchmark(
                (std::string("RenderDemo/") + instrument.name + "/block:" + std::to_string(block))
                    .c_str(),
                BM_RenderDemo, instrument, block)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios(rounds);
    return failed ? 1 : 0;
}
