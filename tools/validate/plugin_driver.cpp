// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/plugin_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#ifndef _WIN32
#include "host/lv2/open_instrument.h"
#endif

namespace orvanta::validate {

// Drives one plug-in instance of either format block by block. loadPlugin picks the loader from
// the path, Driver::create asks the loaded source for an instance and sizes the buffers to it, and
// render cuts a long stretch into pieces for renderBlock. That one prepares, runs and inspects a
// block, and only then passes its samples to the recording and the meter, so a block that fails
// inspection reaches neither. Both are raw pointers to objects of the caller, which must outlive
// their use or be detached with null.
std::shared_ptr<PluginSource> loadPlugin(const std::string& path, std::string& error) {
#ifndef _WIN32
    if (host::namesLv2Plugin(path)) {
        return loadLv2Plugin(path, error);
    }
#endif
    return loadVstPlugin(path, error);
}

std::unique_ptr<Driver> createVstDriver(const std::string& path, std::string& error) {
    auto library = loadVstPlugin(path, error);
    // When loading fails, create is not called and error keeps the loader's reason.
    return library ? Driver::create(library, error) : nullptr;
}

double LevelMeter::rms() const {
    // A meter that saw no samples reads 0 instead of dividing by zero.
    return samples > 0.0 ? std::sqrt(sumOfSquares / samples) : 0.0;
}

Driver::Driver(std::unique_ptr<FormatInstance> instance, const DriverSettings& settings)
    : instance_(std::move(instance)), settings_(settings) {
    // Needs instance_ and settings_, which are declared, and so initialized, ahead of buffers_.
    configureBuffers();
}

std::unique_ptr<Driver> Driver::create(const std::shared_ptr<PluginSource>& plugin,
                                       std::string& error, const DriverSettings& settings) {
    auto instance = plugin->create(settings, error);
    if (instance == nullptr) {
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<Driver>(new Driver(std::move(instance), settings));
}

void Driver::configureBuffers() {
    buffers_.configure(instance_->numInputs(), instance_->numOutputs(), settings_.maxBlock);
    // Connecting comes after configure, so the instance is given the buffers in their new layout.
    instance_->connect(buffers_);
}

std::string Driver::changeSampleRate(float rate) {
    std::string error;
    if (!instance_->changeSampleRate(rate, error)) {
        return error;
    }
    // Stored only on success: after a failure sampleRate() still gives the old rate, from which
    // callers turn seconds into frames.
    settings_.sampleRate = rate;
    return {};
}

void Driver::suspendResume() {
    instance_->stop();
    instance_->start();
}

void Driver::send(std::span<const host::MidiMessage> messages) {
    instance_->send(messages);
}

void Driver::sendEvents(VstEvents* events) {
    instance_->sendEvents(events);
}

void Driver::prepareBlock(int frames) {
    // A plug-in may change its channel count (and tell the host); follow the record.
    if (instance_->numOutputs() != buffers_.numOutputs()) {
        configureBuffers();
    }
    instance_->prepareBlock(buffers_, std::clamp(frames, 0, settings_.maxBlock));
}

void Driver::runBlock(int frames) {
    instance_->runBlock(buffers_, std::clamp(frames, 0, settings_.maxBlock));
}

std::string Driver::renderBlock(int frames, float bound) {
    // Clamped here as well as in the two calls below because the meter adds frames itself: asked
    // for 2000 with a maxBlock of 512, it must count 512.
    frames = std::clamp(frames, 0, settings_.maxBlock);
    prepareBlock(frames);
    runBlock(frames);
    std::string problem = buffers_.inspect(bound);
    if (!problem.empty()) {
        return problem;
    }
    if (recording_ != nullptr) {
        // Follows the current channel count: a new channel starts out empty, and one that went
        // away loses its samples.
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
                // Widened to double before multiplying, so small samples keep their precision in a
                // long sum.
                meter_->sumOfSquares += static_cast<double>(sample) * sample;
            }
            // Counted once per channel, which makes rms() an average over channels: one at a
            // steady 1.0 beside a silent one reads about 0.707.
            meter_->samples += frames;
        }
    }
    return {};
}

std::string Driver::render(long frames, int blockSize, float bound) {
    while (frames > 0) {
        // 1300 frames at a blockSize of 512 become 512, 512 and 276. Keep blockSize within
        // 1..maxBlock(), since frames drops by the size asked for, not by the clamped one.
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
    // The position in values is the parameter number.
    for (std::size_t i = 0; i < values.size(); ++i) {
        driver.instance().setParameter(static_cast<int>(i), values[i]);
    }
}

std::vector<float> randomSaneValues(Rng& rng, int count) {
    // A negative count gives an empty list instead of wrapping to a huge size.
    std::vector<float> values(static_cast<std::size_t>(std::max(count, 0)));
    for (float& value : values) {
        value = randomParameterValue(rng, true);
    }
    return values;
}

std::string levelText(double rms) {
    // The logarithm of 0 has no finite value, so silence gets a word. A level of 0.5 prints as
    // -6.0 dBFS.
    if (rms <= 0.0) {
        return "silence";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", 20.0 * std::log10(rms));
    return text;
}

}  // namespace orvanta::validate
