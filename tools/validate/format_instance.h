// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// One plug-in instance of either format as the checks drive it: what a host does with a VST 2.4
// effect or an LV2 instance, said once. Blocks are rendered into the validator's BlockBuffers,
// whose markers and guards show samples a plug-in did not write or wrote outside its block.
// Parameters are VST parameters or LV2 control input ports, by a value from 0 to 1 over their
// range (values outside it reach an LV2 port as the same distance past its range).
#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/midi_message.h"
#include "platform/vst/vst_abi.h"
#include "tools/validate/block_buffers.h"

namespace orvanta::host {
class PluginInstance;
class PluginLibrary;
class Lv2Instance;
}  // namespace orvanta::host

namespace orvanta::validate {

enum class PluginFormat { Vst, Lv2 };

struct InstanceSettings {
    float sampleRate = 44100.0f;
    int maxBlock = 4096;
};

class FormatInstance {
  public:
    virtual ~FormatInstance() = default;

    virtual PluginFormat format() const = 0;
    virtual bool isInstrument() = 0;
    virtual int numInputs() = 0;
    virtual int numOutputs() = 0;

    virtual int numParams() = 0;
    virtual std::string parameterName(int index) = 0;
    virtual void setParameter(int index, float value) = 0;
    // What a host saves: VST getParameter; LV2 the port's value over its range.
    virtual float getParameter(int index) = 0;
    // VST: the display text; LV2: the port value, every digit.
    virtual std::string parameterDisplay(int index) = 0;

    // VST resume and suspend; LV2 activate and deactivate.
    virtual void start() = 0;
    virtual void stop() = 0;
    // Stopped, given the new rate (VST: and block size; LV2: a new instance, as LV2 fixes the
    // rate at instantiation), started. False with error when that fails.
    virtual bool changeSampleRate(float rate, std::string& error) = 0;

    // For the next block: VST processEvents at once; LV2 kept for the block's atom sequence.
    virtual void send(std::span<const MidiMessage> messages) = 0;
    // An event list of any contents (see GarbageEvents); LV2 gets each event's bytes.
    virtual void sendEvents(VstEvents* events) = 0;

    // The buffers were configured anew: the outputs are where they point now.
    virtual void connect(BlockBuffers& buffers) = 0;
    // The host's side of a block: the buffers preset, the events put in place.
    virtual void prepareBlock(BlockBuffers& buffers, int frames) = 0;
    // The plug-in's own audio call alone: processReplacing (or process), or run.
    virtual void runBlock(BlockBuffers& buffers, int frames) = 0;
    // The name of that call, for reports.
    virtual const char* runCallName() const = 0;

    // The editor (VST) or X11 UI (LV2).
    virtual bool hasEditor() = 0;
    // Empty with the size the editor asks for; otherwise what is wrong with its answer.
    virtual std::string editorSize(int& width, int& height) = 0;
    // Empty when it opened in parent; otherwise why not.
    virtual std::string openEditor(void* parent) = 0;
    // False when the editor asked to be closed.
    virtual bool idleEditor() = 0;
    virtual void closeEditor() = 0;
    // Tells an open editor of a parameter's new value, where the format has the host do that
    // (LV2 port events); nothing for VST, whose editor reads the plug-in.
    virtual void tellEditor(int index, float value) = 0;
    // Whether the format lets a host change parameters from any thread while audio runs (VST
    // setParameter); LV2 ports are written between runs only.
    virtual bool parametersFromAnyThread() const = 0;

    virtual host::PluginInstance* vst() { return nullptr; }
    virtual host::Lv2Instance* lv2() { return nullptr; }
};

// What the checks make instances of: a loaded VST 2.4 library or an LV2 plug-in.
class PluginSource {
  public:
    virtual ~PluginSource() = default;
    virtual PluginFormat format() const = 0;
    // Null with the reason in error when no instance can be made.
    virtual std::unique_ptr<FormatInstance> create(const InstanceSettings& settings,
                                                   std::string& error) = 0;
    // The VST library, for what only VST has; null for LV2.
    virtual std::shared_ptr<host::PluginLibrary> vstLibrary() { return nullptr; }
};

std::shared_ptr<PluginSource> loadVstPlugin(const std::string& path, std::string& error);
#ifndef _WIN32
// target: an LV2 bundle folder or plug-in URI.
std::shared_ptr<PluginSource> loadLv2Plugin(const std::string& target, std::string& error);
#endif

}  // namespace orvanta::validate
