// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// One plug-in instance as the checks drive it: created and resumed like a host does, every block
// rendered into BlockBuffers and inspected, optionally recorded and metered.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/vst_host.h"
#include "tools/validate/block_buffers.h"
#include "tools/validate/random_source.h"

namespace orvanta::validate {

// Null with the reason in error when the file cannot be loaded as a VST 2.4 plug-in.
std::shared_ptr<host::PluginLibrary> loadPlugin(const std::string& path, std::string& error);

struct DriverSettings {
    float sampleRate = 44100.0f;
    int maxBlock = 4096;
};

// Samples of every output channel, block after block.
using Recording = std::vector<std::vector<float>>;

// Running sum of squares over every output channel.
struct LevelMeter {
    double sumOfSquares = 0.0;
    double samples = 0.0;
    double rms() const;
    void reset() { *this = {}; }
};

class Driver {
  public:
    // Creates an instance, announces the sample rate and the largest block, and resumes it.
    static std::unique_ptr<Driver> create(std::shared_ptr<host::PluginLibrary> library,
                                          std::string& error, const DriverSettings& settings = {});

    host::PluginInstance& instance() { return *instance_; }
    AEffect* effect() { return instance_->effect(); }
    int numParams() { return std::max(effect()->numParams, 0); }
    int maxBlock() const { return settings_.maxBlock; }
    float sampleRate() const { return settings_.sampleRate; }

    // What a host does to change the rate: suspend, new rate and block size, resume.
    void changeSampleRate(float rate);
    void suspendResume();

    void send(std::span<const host::MidiMessage> messages);
    void sendEvents(VstEvents* events);

    // Renders one block; empty when every sample was as it should be (see BlockBuffers::inspect),
    // otherwise what went wrong.
    std::string renderBlock(int frames, float bound = 0.0f);
    // Renders frames in blocks of blockSize, stopping at the first problem.
    std::string render(long frames, int blockSize = 512, float bound = 0.0f);

    BlockBuffers& buffers() { return buffers_; }
    // Appends every later block to recording, or stops recording with null.
    void record(Recording* recording) { recording_ = recording; }
    // Adds every later block's samples to meter, or stops metering with null.
    void meter(LevelMeter* meter) { meter_ = meter; }

  private:
    Driver(std::unique_ptr<host::PluginInstance> instance, const DriverSettings& settings);
    void configureBuffers();

    std::unique_ptr<host::PluginInstance> instance_;
    DriverSettings settings_;
    BlockBuffers buffers_;
    Recording* recording_ = nullptr;
    LevelMeter* meter_ = nullptr;
};

// Sets every parameter to a value, one per parameter.
void setParameters(Driver& driver, std::span<const float> values);
std::vector<float> randomSaneValues(Rng& rng, int count);

// Decibels of an RMS level, for reports.
std::string levelText(double rms);

}  // namespace orvanta::validate
