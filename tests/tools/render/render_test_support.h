// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers for tests that run the built orvanta-render: running it as a process, writing MIDI
// files, reading WAV files back and measuring them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvanta::test {

struct ToolRun {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs orvanta-render with `args` in `workDir` (empty: the current folder).
ToolRun runTool(const std::vector<std::string>& args, const std::string& workDir = "");

// orvanta-render running in the background, its output captured in files.
class ToolProcess {
  public:
    ToolProcess(const std::vector<std::string>& args, const std::string& workDir = "");
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    int pid() const { return pid_; }
    // Waits for the end and collects the output.
    ToolRun wait();

  private:
    std::string captureDir_;
    int pid_ = -1;
};

// A fresh, empty folder under the test's temporary folder, removed with its contents.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Names of everything in the folder, sorted; hidden files included.
    std::vector<std::string> entries() const;

  private:
    std::string path_;
};

struct WavData {
    int channels = 0;
    int sampleRate = 0;
    int subtype = 0;  // libsndfile's SF_FORMAT_FLOAT, SF_FORMAT_PCM_16, ...
    std::int64_t frames = 0;
    std::vector<float> samples;  // interleaved

    float at(std::int64_t frame, int channel) const {
        return samples[static_cast<std::size_t>(frame * channels + channel)];
    }
    std::vector<float> channel(int c) const;
};

// Reads a WAV file; fails the calling test when it cannot.
bool readWav(const std::string& path, WavData& wav);

// A standard MIDI file built event by event. Ticks are absolute; events of a track must be
// added in time order.
class MidiFileBuilder {
  public:
    MidiFileBuilder(int format, int ticksPerQuarter)
        : format_(format), division_(ticksPerQuarter) {}
    int addTrack();
    void tempo(int track, std::uint32_t tick, std::uint32_t microsPerQuarter);
    void message(int track, std::uint32_t tick, std::vector<std::uint8_t> bytes);
    void note(int track, std::uint32_t tick, std::uint32_t length, int key, int velocity = 100);
    std::vector<std::uint8_t> bytes() const;
    void save(const std::string& path) const;

  private:
    struct Event {
        std::uint32_t tick;
        std::vector<std::uint8_t> bytes;
    };
    int format_;
    int division_;
    std::vector<std::vector<Event>> tracks_;
};

// The warning orvanta-render gives for a float32 render like `wav` when it passes full scale
// (one line), or "" when it does not.
std::string fullScaleWarning(const WavData& wav);

void writeFile(const std::string& path, const std::string& contents);
std::string readFile(const std::string& path);

double rms(const std::vector<float>& samples, std::size_t begin, std::size_t end);
float peak(const std::vector<float>& samples);

// The strongest frequency between lowHz and highHz in samples[begin, begin + 2^n), found with
// a Hann-windowed FFT and parabolic interpolation of the peak.
double dominantFrequency(const std::vector<float>& samples, std::size_t begin, double sampleRate,
                         double lowHz, double highHz);

}  // namespace orvanta::test
