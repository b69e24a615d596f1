// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A small VST 2.4 host: loads a plug-in file, creates instances, answers and records their
// callbacks, sends MIDI and runs audio blocks. Every failure to load or create comes back as a
// clear error text; nothing here calls through a pointer the plug-in did not hand over intact.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/midi_message.h"
#include "platform/vst/vst_abi.h"

namespace orvanta::host {

using EntryPoint = AEffect* (*)(audioMasterCallback);

// A plug-in file opened with dlopen (LoadLibrary on Windows); closed when the last instance and
// handle are gone.
class PluginLibrary {
  public:
    // Null with a reason in error when the file is missing, is not a shared library, or has
    // neither VSTPluginMain nor main.
    static std::shared_ptr<PluginLibrary> load(const std::string& path, std::string& error);
    ~PluginLibrary();

    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::string& path() const { return path_; }
    EntryPoint entryPoint() const { return entry_; }
    // "VSTPluginMain" or "main".
    const std::string& entryName() const { return entryName_; }

  private:
    PluginLibrary(std::string path, void* handle, EntryPoint entry, std::string entryName)
        : path_(std::move(path)),
          handle_(handle),
          entry_(entry),
          entryName_(std::move(entryName)) {}

    std::string path_;
    void* handle_;
    EntryPoint entry_;
    std::string entryName_;
};

// One callback the plug-in made to the host.
struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

struct HostSettings {
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 512;
    // The answer to audioMasterVersion; 0 tells the plug-in there is no usable host.
    VstIntPtr hostVersion = kVstVersion;
};

// A MIDI short message and its frame offset inside the coming block: the engine's own type.
using MidiMessage = orvanta::MidiMessage;

MidiMessage noteOn(std::uint8_t note, std::uint8_t velocity, VstInt32 deltaFrames = 0,
                   std::uint8_t channel = 0);
MidiMessage noteOff(std::uint8_t note, VstInt32 deltaFrames = 0, std::uint8_t channel = 0);

// A VstEvents list that owns its events; valid while this object lives and is not changed.
class EventList {
  public:
    EventList() = default;
    explicit EventList(std::span<const MidiMessage> messages) { assign(messages); }

    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    void assign(std::span<const MidiMessage> messages);
    int size() const { return static_cast<int>(events_.size()); }
    VstEvents* get();

  private:
    std::vector<VstMidiEvent> events_;
    std::vector<std::byte> storage_;  // the VstEvents header followed by the pointer array
};

// One plug-in object. Created through the library's entry point; effClose on destruction.
class PluginInstance {
  public:
    // Null with a reason in error when the entry point gives null or a record with bad magic.
    static std::unique_ptr<PluginInstance> create(std::shared_ptr<PluginLibrary> library,
                                                  std::string& error,
                                                  const HostSettings& settings = {});
    ~PluginInstance();

    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    AEffect* effect() const { return effect_; }
    const PluginLibrary& library() const { return *library_; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);

    // What a host does before playing: sample rate and block size, then resume (effMainsChanged 1).
    void start();
    // effMainsChanged 0, if started.
    void stop();
    bool started() const { return started_; }
    // Tells the plug-in and remembers the rate for audioMasterGetSampleRate.
    void setSampleRate(float rate);
    void setBlockSize(VstInt32 size);
    float sampleRate() const { return settings_.sampleRate; }
    VstInt32 blockSize() const { return settings_.blockSize; }

    // Texts, read into zero-filled buffers larger than the interface limits.
    std::string effectName();
    std::string vendorString();
    std::string productString();
    std::string programName();
    std::string parameterName(VstInt32 index);
    std::string parameterLabel(VstInt32 index);
    std::string parameterDisplay(VstInt32 index);
    VstIntPtr vendorVersion();
    VstIntPtr canDo(const std::string& text);

    void setParameter(VstInt32 index, float value);
    float getParameter(VstInt32 index);

    bool isSynth() const { return (effect_->flags & effFlagsIsSynth) != 0; }

    // The editor, for plug-ins that have one; without an editor these answer nullopt and false.
    bool hasEditor() const { return (effect_->flags & effFlagsHasEditor) != 0; }
    std::optional<ERect> editorRect();
    // parent is the host's window: an X11 Window id on Linux, an HWND on Windows.
    bool openEditor(void* parent);
    void idleEditor();
    void closeEditor();

    // effProcessEvents with the given messages; the list lives until the next call.
    VstIntPtr sendMidi(std::span<const MidiMessage> messages);

    // Runs one block into the instance's own buffers (processReplacing, or the accumulating
    // process on zeroed outputs for plug-ins without replacing). Inputs are silent.
    void process(VstInt32 frames);
    // Sends the messages (when there are any), then runs the block.
    void process(std::span<const MidiMessage> messages, VstInt32 frames);
    // The last block's samples of one output channel.
    std::span<const float> output(int channel) const;
    int numOutputs() const { return static_cast<int>(outputs_.size()); }

    // Every callback since creation, including those made while the entry point ran.
    std::vector<HostCall> calls() const;
    std::vector<HostCall> callsWith(VstInt32 opcode) const;
    void clearCalls();

  private:
    PluginInstance(std::shared_ptr<PluginLibrary> library, const HostSettings& settings);
    static VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                  void* ptr, float opt);
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    std::string readText(VstInt32 opcode, VstInt32 index);
    void prepareBuffers(VstInt32 frames);

    std::shared_ptr<PluginLibrary> library_;
    HostSettings settings_;
    AEffect* effect_ = nullptr;
    bool started_ = false;

    EventList events_;
    std::vector<std::vector<float>> inputs_;
    std::vector<std::vector<float>> outputs_;
    std::vector<float*> inputPointers_;
    std::vector<float*> outputPointers_;
    std::size_t bufferFrames_ = 0;
    VstInt32 lastFrames_ = 0;

    mutable std::mutex callsMutex_;
    std::vector<HostCall> calls_;
};

}  // namespace orvanta::host
