// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/tools/render/render_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include <fftw3.h>
#include <gtest/gtest.h>
#include <sndfile.h>

// Starts the render tool as a child process, builds MIDI files and measures WAV files. A
// ToolProcess sends the child's output into files in a folder of its own; wait reads them once the
// child has ended, and the destructor kills a child that was not waited for. When a folder, a
// child or a WAV file cannot be had, the running gtest test is marked as failed and the helper
// still returns. MidiFileBuilder keeps events with absolute ticks and turns them into file bytes
// on request. The measuring helpers take plain float vectors, such as one channel taken out of
// WavData.
extern char** environ;

namespace orvanta::test {

namespace {

// mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the pattern.
// Returns an empty string on failure.
std::string makeTempDir(const std::string& prefix) {
    std::string pattern = ::testing::TempDir() + "/" + prefix + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder";
        return {};
    }
    return name.data();
}

}  // namespace

ToolProcess::ToolProcess(const std::vector<std::string>& args, const std::string& workDir)
    : captureDir_(makeTempDir("orvanta-render-capture")) {
    const std::string outPath = captureDir_ + "/stdout";
    const std::string errPath = captureDir_ + "/stderr";
    std::vector<std::string> argv = {ORVANTA_RENDER_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // The pointers lead into the strings of `argv`, so the loop goes by reference and `argv` must
    // not change until the spawn is done.
    for (std::string& a : argv) {
        pointers.push_back(a.data());
    }
    // The argument array has to end with a null pointer.
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A read from standard input meets end of file at once instead of waiting on the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Files, unlike pipes, cannot fill up and block the child while the test is not reading.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added. With the folder change last, the capture
    // paths are still resolved from the test's own folder.
    if (!workDir.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    }
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno. On failure the pid may hold
    // anything, so it is reset and both wait and the destructor pass over it.
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ) != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    pid_ = pid;
}

ToolProcess::~ToolProcess() {
    // The guard matters: kill with -1 would signal every process the user may signal. waitpid then
    // reaps the child so no zombie is left.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(captureDir_, ignored);
}

ToolRun ToolProcess::wait() {
    ToolRun run;
    // After a failed start or an earlier wait, the result is the default one with status -1.
    if (pid_ <= 0) {
        return run;
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    // Once reaped, the pid may be reused by another process, so the destructor must not see it.
    pid_ = -1;
    // A child ended by SIGKILL, signal 9, gives 137, as in a shell.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readFile(captureDir_ + "/stdout");
    run.err = readFile(captureDir_ + "/stderr");
    return run;
}

ToolRun runTool(const std::vector<std::string>& args, const std::string& workDir) {
    // The temporary lives until the end of the full expression, so the output is read before its
    // folder is removed.
    return ToolProcess(args, workDir).wait();
}

TempFolder::TempFolder() : path_(makeTempDir("orvanta-render-test")) {}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // The iterator gives names in no particular order; sorting lets tests compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<float> WavData::channel(int c) const {
    std::vector<float> out(static_cast<std::size_t>(frames));
    for (std::int64_t i = 0; i < frames; ++i) {
        out[static_cast<std::size_t>(i)] = at(i, c);
    }
    return out;
}

bool readWav(const std::string& path, WavData& wav) {
    // libsndfile wants the format field zero when opening for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
        return false;
    }
    wav.channels = info.channels;
    wav.sampleRate = info.samplerate;
    wav.subtype = info.format & SF_FORMAT_SUBMASK;
    wav.frames = info.frames;
    wav.samples.assign(static_cast<std::size_t>(info.frames * info.channels), 0.0f);
    // Counts frames, not single samples, hence the comparison with info.frames. `wav` is already
    // filled when the check below fails.
    const sf_count_t got = sf_readf_float(file, wav.samples.data(), info.frames);
    sf_close(file);
    if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV || got != info.frames) {
        ADD_FAILURE() << path << " is not a complete WAV file";
        return false;
    }
    return true;
}

int MidiFileBuilder::addTrack() {
    tracks_.emplace_back();
    return static_cast<int>(tracks_.size()) - 1;
}

// The tempo meta event holds 24 bits, high byte first: 500000 microseconds, 120 beats per minute,
// becomes 07 A1 20. Bits above the 24th are lost.
void MidiFileBuilder::tempo(int track, std::uint32_t tick, std::uint32_t micros) {
    message(track, tick,
            {0xFF, 0x51, 0x03, std::uint8_t(micros >> 16), std::uint8_t(micros >> 8),
             std::uint8_t(micros)});
}

void MidiFileBuilder::message(int track, std::uint32_t tick, std::vector<std::uint8_t> bytes) {
    tracks_[static_cast<std::size_t>(track)].push_back({tick, std::move(bytes)});
}

// Uses MIDI channel 0, with a note-off of its own at the end tick. A velocity of 0 would make the
// note-on act as a note-off.
void MidiFileBuilder::note(int track, std::uint32_t tick, std::uint32_t length, int key,
                           int velocity) {
    message(track, tick, {0x90, std::uint8_t(key), std::uint8_t(velocity)});
    message(track, tick + length, {0x80, std::uint8_t(key), 0x40});
}

std::vector<std::uint8_t> MidiFileBuilder::bytes() const {
    // Appends the low `n` bytes of `v`, high byte first: 480 in two bytes is 01 E0.
    auto be = [](std::vector<std::uint8_t>& out, std::uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            out.push_back(std::uint8_t(v >> (8 * i)));
        }
    };
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd'};
    // The header's length field covers three two-byte values: format, track count and division.
    be(out, 6, 4);
    be(out, std::uint32_t(format_), 2);
    be(out, std::uint32_t(tracks_.size()), 2);
    be(out, std::uint32_t(division_), 2);
    for (const auto& track : tracks_) {
        std::vector<std::uint8_t> data;
        std::uint32_t last = 0;
        auto events = track;
        // note adds its note-off before later events that may start earlier, so sorting is needed.
        // A stable sort keeps events on one tick in the order added, such as a note-off before the
        // next note-on.
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return a.tick < b.tick; });
        for (const Event& e : events) {
            std::uint32_t delta = e.tick - last;
            last = e.tick;
            // Five groups of seven bits are enough for any 32-bit delta.
            std::uint8_t vlq[5];
            int n = 0;
            vlq[n++] = delta & 0x7F;
            // Groups are stored lowest first, with the top bit set on all but the lowest, and then
            // written backwards: 480 gives 60, 83 and is written as 83 60.
            while ((delta >>= 7) != 0) {
                vlq[n++] = 0x80 | (delta & 0x7F);
            }
            while (n > 0) {
                data.push_back(vlq[--n]);
            }
            data.insert(data.end(), e.bytes.begin(), e.bytes.end());
        }
        // End-of-track event with delta 0. The track is built in its own buffer because its length
        // comes before its data.
        data.insert(data.end(), {0x00, 0xFF, 0x2F, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        be(out, std::uint32_t(data.size()), 4);
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

void MidiFileBuilder::save(const std::string& path) const {
    const std::vector<std::uint8_t> data = bytes();
    writeFile(path, std::string(data.begin(), data.end()));
}

std::string fullScaleWarning(const WavData& wav) {
    float largest = 0.0f;
    std::size_t at = 0;
    for (std::size_t i = 0; i < wav.samples.size(); ++i) {
        // The strict comparison keeps the first of equal peaks and passes over NaN.
        if (std::fabs(wav.samples[i]) > largest) {
            largest = std::fabs(wav.samples[i]);
            at = i;
        }
    }
    if (largest <= 1.0f) {
        return "";
    }
    char line[256];
    // Dividing the interleaved index by the channel count gives the frame: index 88201 in stereo
    // is frame 44100, 1.000 s at 44100 Hz. A peak of 2.0 reads +6.0 dBFS.
    std::snprintf(line, sizeof line,
                  "orvanta-render: warning: the peak is +%.1f dBFS at %.3f s, above full scale; "
                  "players will clip it (--normalize -1 scales it down)\n",
                  20 * std::log10(largest),
                  double(at / std::size_t(wav.channels)) / wav.sampleRate);
    return line;
}

void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double rms(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
    double sum = 0.0;
    // A range past the end is cut short, and an empty one gives 0 instead of a division by zero.
    end = std::min(end, samples.size());
    for (std::size_t i = begin; i < end; ++i) {
        sum += double(samples[i]) * samples[i];
    }
    return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
}

float peak(const std::vector<float>& samples) {
    float p = 0.0f;
    for (float s : samples) {
        p = std::max(p, std::fabs(s));
    }
    return p;
}

double dominantFrequency(const std::vector<float>& samples, std::size_t begin, double sampleRate,
                         double lowHz, double highHz) {
    std::size_t size = 1;
    // Takes the largest power of two that fits, at most 131072. `begin` must not exceed the sample
    // count, or the unsigned subtraction wraps.
    while (size * 2 <= samples.size() - begin && size < (1u << 17)) {
        size *= 2;
    }
    std::vector<double> in(size);
    for (std::size_t i = 0; i < size; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(size));
        in[i] = samples[begin + i] * w;
    }
    std::vector<fftw_complex> out(size / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(int(size), in.data(), out.data(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    auto magnitude = [&](std::size_t k) {
        // The small addend keeps the logarithm finite for an empty bin.
        return std::log(std::hypot(out[k][0], out[k][1]) + 1e-20);
    };
    const double binHz = sampleRate / double(size);
    // Starting at bin 1 or higher, and stopping before the last bin, leaves a neighbour on each
    // side for the interpolation.
    std::size_t best = std::size_t(lowHz / binHz) + 1;
    for (std::size_t k = best; k < out.size() - 1 && k * binHz <= highHz; ++k) {
        if (magnitude(k) > magnitude(best)) {
            best = k;
        }
    }
    const double a = magnitude(best - 1), b = magnitude(best), c = magnitude(best + 1);
    // Vertex of the parabola through the three log magnitudes, in bins from the middle one: 1, 3,
    // 2 gives about +0.17, towards the stronger neighbour.
    const double offset = 0.5 * (a - c) / (a - 2 * b + c);
    return (double(best) + offset) * binHz;
}

}  // namespace orvanta::test
