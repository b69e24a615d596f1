// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// One plug-in instance of either format as the checks drive it: created and started like a host
// does, every block rendered into BlockBuffers and inspected, optionally recorded and metered.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/vst_host.h"
#include "tools/validate/block_buffers.h"
#include "tools/validate/format_instance.h"
#include "tools/validate/random_source.h"

namespace orvanta::validate {

// An LV2 bundle folder or plug-in URI (not on Windows), otherwise a VST 2.4 file. Null with the
// reason in error when it cannot be loaded.
std::shared_ptr<PluginSource> loadPlugin(const std::string& path, std::string& error);

using DriverSettings = InstanceSettings;

class Driver;
// A started instance of the VST 2.4 file at `path` (the instance keeps its library loaded); null
// with the reason in error.
std::unique_ptr<Driver> createVstDriver(const std::string& path, std::string& error);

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
    // Creates an instance, announces the sample rate and the largest block, and starts it.
    static std::unique_ptr<Driver> create(const std::shared_ptr<PluginSource>& plugin,
                                          std::string& error, const DriverSettings& settings = {});

    FormatInstance& instance() { return *instance_; }
    PluginFormat format() const { return instance_->format(); }
    // The format's own view; null for the other format.
    host::PluginInstance* vst() { return instance_->vst(); }
    host::Lv2Instance* lv2() { return instance_->lv2(); }
    int numParams() { return instance_->numParams(); }
    int maxBlock() const { return settings_.maxBlock; }
    float sampleRate() const { return settings_.sampleRate; }

    // What a host does to change the rate: suspend, new rate and block size, resume (LV2: a new
    // instance at the new rate). Empty, or why it failed.
    std::string changeSampleRate(float rate);
    void suspendResume();

    void send(std::span<const host::MidiMessage> messages);
    void sendEvents(VstEvents* events);

    // Renders one block; empty when every sample was as it should be (see BlockBuffers::inspect),
    // otherwise what went wrong.
    std::string renderBlock(int frames, float bound = 0.0f);
    // Renders frames in blocks of blockSize, stopping at the first problem.
    std::string render(long frames, int blockSize = 512, float bound = 0.0f);
    // The host's side of a block, then the plug-in's audio call alone, for checks that time or
    // watch that call; the block is then inspected with buffers().inspect.
    void prepareBlock(int frames);
    void runBlock(int frames);

    BlockBuffers& buffers() { return buffers_; }
    // Appends every later block to recording, or stops recording with null.
    void record(Recording* recording) { recording_ = recording; }
    // Adds every later block's samples to meter, or stops metering with null.
    void meter(LevelMeter* meter) { meter_ = meter; }

  private:
    Driver(std::unique_ptr<FormatInstance> instance, const DriverSettings& settings);
    void configureBuffers();

    std::unique_ptr<FormatInstance> instance_;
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
