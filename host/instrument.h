// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What the tools need of an instrument, whatever its plug-in format: its name and parameters,
// MIDI in and audio out block by block.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/midi_message.h"

namespace orvanta::host {

class PluginInstance;
class Lv2Instance;

// The plug-in formats the tools can load.
enum class PluginFormat { Vst2, Lv2 };

class Instrument {
  public:
    virtual ~Instrument() = default;

    virtual PluginFormat format() const = 0;
    // "VST 2.4" or "LV2".
    const char* formatName() const { return format() == PluginFormat::Lv2 ? "LV2" : "VST 2.4"; }
    // The plug-in's own name; may be empty.
    virtual std::string name() = 0;
    // Says it is an instrument (VST: synth flag or category; LV2: lv2:InstrumentPlugin).
    virtual bool isInstrument() = 0;
    virtual int numOutputs() const = 0;

    // The parameters in their order: VST parameters, or LV2 control input ports.
    virtual int numParameters() = 0;
    virtual std::string parameterName(int index) = 0;
    // Sets a parameter by a value from 0 to 1 over its range, as a host's generic control does.
    virtual void setParameter(int index, float normalized) = 0;

    virtual float sampleRate() const = 0;
    virtual int blockSize() const = 0;

    // Before and after playing (VST resume and suspend; LV2 activate and deactivate).
    virtual void start() = 0;
    virtual void stop() = 0;
    // Runs one block of at most blockSize() frames with these messages at their frames.
    virtual void process(std::span<const MidiMessage> messages, int frames) = 0;
    // The last block's samples of one output.
    virtual std::span<const float> output(int channel) const = 0;

    // The format's own view, for what only that format has; null for any other format.
    virtual PluginInstance* vst() { return nullptr; }
    virtual Lv2Instance* lv2() { return nullptr; }
};

struct HostSettings;

// The VST 2.4 plug-in file at path, in an instance made with settings. Null with a reason in
// error when it cannot be loaded or created.
std::unique_ptr<Instrument> openVstInstrument(const std::string& path, const HostSettings& settings,
                                              std::string& error);

}  // namespace orvanta::host
