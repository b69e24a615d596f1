// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/callback_hook.h"
#include "host/vst_host.h"

namespace orvanta::host {
namespace {

// The instance whose entry point is running: its plug-in may call back before it has a record.
thread_local PluginInstance* creatingInstance = nullptr;

// Runs one VST plug-in: creates it, drives it through its record's function pointers and answers
// what it asks of the host. create calls the library's entry point, checks the record and sends
// effOpen; start, process and stop follow, and the destructor stops and closes the plug-in. Calls
// from the plug-in arrive at the static hostCallback, which finds the instance and passes them to
// answer. There they are logged under callsMutex_, to be read back through calls and callsWith.
constexpr const char* kHostVendor = "Orvanta";
constexpr const char* kHostProduct = "orvanta-host";
constexpr const char* kHostCanDo[] = {"sendVstEvents", "sendVstMidiEvent", "sizeWindow"};

// Text longer than limit is cut to limit characters and still ends in a zero.
void copyHostText(void* ptr, const char* text, int limit) {
    if (ptr != nullptr) {
        std::snprintf(static_cast<char*>(ptr), static_cast<std::size_t>(limit) + 1, "%s", text);
    }
}

// The cast to unsigned prints a negative value as its bit pattern: -1 becomes 0xFFFFFFFF.
std::string hex(VstInt32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

PluginInstance::PluginInstance(std::shared_ptr<PluginLibrary> library, const HostSettings& settings)
    : library_(std::move(library)), settings_(settings) {}

std::unique_ptr<PluginInstance> PluginInstance::create(std::shared_ptr<PluginLibrary> library,
                                                       std::string& error,
                                                       const HostSettings& settings) {
    if (library == nullptr) {
        error = "no plug-in library";
        return nullptr;
    }
    const std::string where = "'" + library->path() + "': ";
    std::unique_ptr<PluginInstance> instance(new PluginInstance(library, settings));

    // The previous value is put back afterwards, so an entry point that itself leads to another
    // create on this thread does not lose its own mark.
    PluginInstance* outer = creatingInstance;
    creatingInstance = instance.get();
    AEffect* effect = library->entryPoint()(&PluginInstance::hostCallback);
    creatingInstance = outer;

    if (effect == nullptr) {
        error = where + library->entryName() + " returned no plug-in";
        return nullptr;
    }
    if (effect->magic != kEffectMagic) {
        error = where + library->entryName() + " returned a record with bad magic " +
                hex(effect->magic) + " (expected " + hex(kEffectMagic) + ")";
        return nullptr;
    }
    if (effect->dispatcher == nullptr) {
        error = where + "the plug-in record has no dispatcher";
        return nullptr;
    }
    // Set only after the record has passed its checks. The destructor dispatches through any
    // effect_ that is not null, so a rejected record must never be stored.
    instance->effect_ = effect;
    // This has to come before effOpen, because hostCallback finds the instance through user once
    // the entry point has returned.
    effect->user = instance.get();
    instance->dispatch(effOpen);
    return instance;
}

// stop comes first so that a running plug-in is switched off before it is closed. effect_ is null
// when create failed, and then nothing is sent.
PluginInstance::~PluginInstance() {
    if (effect_ != nullptr) {
        stop();
        dispatch(effClose);
        effect_ = nullptr;
    }
}

VstIntPtr PluginInstance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

// The rate and block size go out before the plug-in is switched on, so that it can prepare for
// them when it resumes.
void PluginInstance::start() {
    dispatch(effSetSampleRate, 0, 0, nullptr, settings_.sampleRate);
    dispatch(effSetBlockSize, 0, settings_.blockSize);
    dispatch(effMainsChanged, 0, 1);
    started_ = true;
}

// started_ makes a second stop, or one without a start, send nothing.
void PluginInstance::stop() {
    if (started_) {
        dispatch(effMainsChanged, 0, 0);
        started_ = false;
    }
}

// Stored before the dispatch, so a plug-in that asks the host for the rate during the call gets
// the new one. A later start sends the stored value again.
void PluginInstance::setSampleRate(float rate) {
    settings_.sampleRate = rate;
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void PluginInstance::setBlockSize(VstInt32 size) {
    settings_.blockSize = size;
    dispatch(effSetBlockSize, 0, size);
}

std::string PluginInstance::readText(VstInt32 opcode, VstInt32 index) {
    // Far larger than any limit of the interface, so an over-long answer is still caught here.
    char text[512] = {};
    dispatch(opcode, index, 0, text);
    // The buffer starts zeroed, so an opcode the plug-in ignores reads as an empty string. This
    // last zero ends the text inside the buffer even if the plug-in filled all of it.
    text[sizeof text - 1] = 0;
    return text;
}

std::string PluginInstance::effectName() {
    return readText(effGetEffectName, 0);
}
std::string PluginInstance::vendorString() {
    return readText(effGetVendorString, 0);
}
std::string PluginInstance::productString() {
    return readText(effGetProductString, 0);
}
std::string PluginInstance::programName() {
    return readText(effGetProgramName, 0);
}
std::string PluginInstance::parameterName(VstInt32 index) {
    return readText(effGetParamName, index);
}
std::string PluginInstance::parameterLabel(VstInt32 index) {
    return readText(effGetParamLabel, index);
}
std::string PluginInstance::parameterDisplay(VstInt32 index) {
    return readText(effGetParamDisplay, index);
}
VstIntPtr PluginInstance::vendorVersion() {
    return dispatch(effGetVendorVersion);
}

// The dispatcher takes a pointer to writable memory, so it gets a zero-terminated copy instead of
// the caller's string.
VstIntPtr PluginInstance::canDo(const std::string& text) {
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back(0);
    return dispatch(effCanDo, 0, 0, copy.data());
}

void PluginInstance::setParameter(VstInt32 index, float value) {
    effect_->setParameter(effect_, index, value);
}

float PluginInstance::getParameter(VstInt32 index) {
    return effect_->getParameter(effect_, index);
}

// The plug-in stores the address of its own rectangle in rect. The result is a copy, so the caller
// does not depend on the plug-in's memory.
std::optional<ERect> PluginInstance::editorRect() {
    ERect* rect = nullptr;
    if (!hasEditor() || dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) {
        return std::nullopt;
    }
    return *rect;
}

bool PluginInstance::openEditor(void* parent) {
    return hasEditor() && dispatch(effEditOpen, 0, 0, parent) != 0;
}

void PluginInstance::idleEditor() {
    if (hasEditor()) {
        dispatch(effEditIdle);
    }
}

void PluginInstance::closeEditor() {
    if (hasEditor()) {
        dispatch(effEditClose);
    }
}

// The list is built in the member events_, so it is still there after this call, when the plug-in
// processes the block. The next sendMidi replaces it.
VstIntPtr PluginInstance::sendMidi(std::span<const MidiMessage> messages) {
    events_.assign(messages);
    return dispatch(effProcessEvents, 0, 0, events_.get());
}

void PluginInstance::prepareBuffers(VstInt32 frames) {
    const auto size = static_cast<std::size_t>(frames);
    // A negative channel count from the plug-in is taken as 0 before it can become a huge size.
    const auto inputs = static_cast<std::size_t>(std::max<VstInt32>(effect_->numInputs, 0));
    const auto outputs = static_cast<std::size_t>(std::max<VstInt32>(effect_->numOutputs, 0));
    // Laid out again only when the plug-in's channels or the block outgrow the buffers; blocks
    // of a frame or two must not pay for more than clearing them.
    if (inputs != inputs_.size() || outputs != outputs_.size() || size > bufferFrames_) {
        // The frame capacity never shrinks: if the channel count changes at a 64-frame block after
        // one of 512, each channel still gets 512.
        bufferFrames_ = std::max(bufferFrames_, size);
        const auto layOut = [this](std::vector<std::vector<float>>& buffers,
                                   std::vector<float*>& pointers, std::size_t channels) {
            buffers.resize(channels);
            pointers.resize(channels);
            for (std::size_t c = 0; c < channels; ++c) {
                buffers[c].resize(bufferFrames_);
                // Taken again after each resize, which may have moved the samples.
                pointers[c] = buffers[c].data();
            }
        };
        layOut(inputs_, inputPointers_, inputs);
        layOut(outputs_, outputPointers_, outputs);
    }
    // The inputs are always silent. Only the frames of this block are cleared; samples beyond them
    // may be left over from a longer one.
    for (float* channel : inputPointers_) {
        std::fill_n(channel, size, 0.0f);
    }
    // The older process call adds to its outputs, so they must start at zero or the previous block
    // would be heard again.
    for (float* channel : outputPointers_) {
        std::fill_n(channel, size, 0.0f);
    }
}

void PluginInstance::process(VstInt32 frames) {
    frames = std::max<VstInt32>(frames, 0);
    prepareBuffers(frames);
    float** in = inputPointers_.data();
    float** out = outputPointers_.data();
    // Replacing is used only when the plug-in both sets the flag and gives the function. With
    // neither function the block stays silent.
    if ((effect_->flags & effFlagsCanReplacing) != 0 && effect_->processReplacing != nullptr) {
        effect_->processReplacing(effect_, in, out, frames);
    } else if (effect_->process != nullptr) {
        effect_->process(effect_, in, out, frames);
    }
    // output uses this as the length of its spans, so they cover the last block and not the whole
    // buffer.
    lastFrames_ = frames;
}

void PluginInstance::process(std::span<const MidiMessage> messages, VstInt32 frames) {
    // As hosts do, a block without events gets no effProcessEvents call.
    if (!messages.empty()) {
        sendMidi(messages);
    }
    // Runs after sendMidi, because the events belong to the block that follows them.
    process(frames);
}

// The span looks into the instance's own buffer, so the next process call overwrites it. A channel
// out of range gives an empty span.
std::span<const float> PluginInstance::output(int channel) const {
    if (channel < 0 || channel >= numOutputs()) {
        return {};
    }
    return {outputs_[static_cast<std::size_t>(channel)].data(),
            static_cast<std::size_t>(lastFrames_)};
}

// Returns a copy made under the lock, since the plug-in may log further calls from another thread.
std::vector<HostCall> PluginInstance::calls() const {
    std::lock_guard lock(callsMutex_);
    return calls_;
}

std::vector<HostCall> PluginInstance::callsWith(VstInt32 opcode) const {
    std::lock_guard lock(callsMutex_);
    std::vector<HostCall> matching;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(matching),
                 [opcode](const HostCall& call) { return call.opcode == opcode; });
    return matching;
}

void PluginInstance::clearCalls() {
    std::lock_guard lock(callsMutex_);
    calls_.clear();
}

VstIntPtr PluginInstance::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                       VstIntPtr value, void* ptr, float opt) {
    const CallbackHookScope hook;
    // While an entry point runs on this thread its instance takes precedence, because user is not
    // set yet. Afterwards the record's user pointer leads to the instance.
    PluginInstance* instance = creatingInstance;
    if (instance == nullptr && effect != nullptr) {
        instance = static_cast<PluginInstance*>(effect->user);
    }
    // With no instance to ask, only the version gets a real answer; such a call is not logged.
    if (instance == nullptr) {
        return opcode == audioMasterVersion ? kVstVersion : 0;
    }
    return instance->answer(opcode, index, value, ptr, opt);
}

VstIntPtr PluginInstance::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt) {
    {
        // The lock covers only the append and is released before the answer is worked out. Every
        // opcode is logged, also those answered with 0, but the ptr argument is not kept.
        std::lock_guard lock(callsMutex_);
        calls_.push_back({opcode, index, value, opt});
    }
    switch (opcode) {
        case audioMasterVersion:
            return settings_.hostVersion;
        case audioMasterGetSampleRate:
            // The cast drops any fraction: 44100.5 is reported as 44100.
            return static_cast<VstIntPtr>(settings_.sampleRate);
        case audioMasterGetBlockSize:
            return settings_.blockSize;
        // These are only acknowledged with 1; beyond the log entry, nothing is done here.
        case audioMasterWantMidi:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
        case audioMasterNeedIdle:
        case audioMasterSizeWindow:
        case audioMasterUpdateDisplay:
            return 1;
        case audioMasterGetVendorString:
            copyHostText(ptr, kHostVendor, kVstMaxVendorStrLen);
            return 1;
        case audioMasterGetProductString:
            copyHostText(ptr, kHostProduct, kVstMaxProductStrLen);
            return 1;
        case audioMasterGetVendorVersion:
            return 1;
        case audioMasterCanDo:
            // The text must match a kHostCanDo entry exactly, case included. Anything else, or a
            // null ptr, is answered with 0.
            if (ptr != nullptr) {
                for (const char* text : kHostCanDo) {
                    if (std::strcmp(static_cast<const char*>(ptr), text) == 0) {
                        return 1;
                    }
                }
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace orvanta::host
