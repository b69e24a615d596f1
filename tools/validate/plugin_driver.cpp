// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/plugin_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvanta::validate {

std::shared_ptr<host::PluginLibrary> loadPlugin(const std::string& path, std::string& error) {
    return host::PluginLibrary::load(path, error);
}

double LevelMeter::rms() const {
    return samples > 0.0 ? std::sqrt(sumOfSquares / samples) : 0.0;
}

Driver::Driver(std::unique_ptr<host::PluginInstance> instance, const DriverSettings& settings)
    : instance_(std::move(instance)), settings_(settings) {
    configureBuffers();
}

std::unique_ptr<Driver> Driver::create(std::shared_ptr<host::PluginLibrary> library,
                                       std::string& error, const DriverSettings& settings) {
    host::HostSettings hostSettings;
    hostSettings.sampleRate = settings.sampleRate;
    hostSettings.blockSize = settings.maxBlock;
    auto instance = host::PluginInstance::create(std::move(library), error, hostSettings);
    if (instance == nullptr) {
        return nullptr;
    }
    instance->start();
    return std::unique_ptr<Driver>(new Driver(std::move(instance), settings));
}

void Driver::configureBuffers() {
    buffers_.configure(effect()->numInputs, effect()->numOutputs, settings_.maxBlock);
}

void Driver::changeSampleRate(float rate) {
    instance_->stop();
    settings_.sampleRate = rate;
    // start() announces the instance's rate and block size before resuming.
    instance_->setSampleRate(rate);
    instance_->setBlockSize(settings_.maxBlock);
    instance_->start();
}

void Driver::suspendResume() {
    instance_->stop();
    instance_->start();
}

void Driver::send(std::span<const host::MidiMessage> messages) {
    instance_->sendMidi(messages);
}

void Driver::sendEvents(VstEvents* events) {
    instance_->dispatch(effProcessEvents, 0, 0, events);
}

std::string Driver::renderBlock(int frames, float bound) {
    // A plug-in may change its channel count (and tell the host); follow the record.
    if (effect()->numOutputs != buffers_.numOutputs()) {
        configureBuffers();
    }
    frames = std::clamp(frames, 0, settings_.maxBlock);
    processBlock(effect(), buffers_, frames);
    std::string problem = buffers_.inspect(bound);
    if (!problem.empty()) {
        return problem;
    }
    if (recording_ != nullptr) {
        recording_->resize(static_cast<std::size_t>(buffers_.numOutputs()));
        for (int c = 0; c < buffers_.numOutputs(); ++c) {
            const auto samples = buffers_.output(c);
            auto& into = (*recording_)[static_cast<std::size_t>(c)];
            into.insert(into.end(), samples.begin(), samples.end());
        }
    }
    if (meter_ != nullptr) {
        for (int c = 0; c < buffers_.numOutputs(); ++c) {
            for (float sample : buffers_.output(c)) {
                meter_->sumOfSquares += static_cast<double>(sample) * sample;
            }
            meter_->samples += frames;
        }
    }
    return {};
}

std::string Driver::render(long frames, int blockSize, float bound) {
    while (frames > 0) {
        const int block = static_cast<int>(std::min<long>(frames, blockSize));
        std::string problem = renderBlock(block, bound);
        if (!problem.empty()) {
            return problem;
        }
        frames -= block;
    }
    return {};
}

void setParameters(Driver& driver, std::span<const float> values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        driver.instance().setParameter(static_cast<VstInt32>(i), values[i]);
    }
}

std::vector<float> randomSaneValues(Rng& rng, int count) {
    std::vector<float> values(static_cast<std::size_t>(std::max(count, 0)));
    for (float& value : values) {
        value = randomParameterValue(rng, true);
    }
    return values;
}

std::string levelText(double rms) {
    if (rms <= 0.0) {
        return "silence";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", 20.0 * std::log10(rms));
    return text;
}

}  // namespace orvanta::validate
