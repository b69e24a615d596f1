// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A VST 2.4 effect as a FormatInstance.
#include "host/plugin_kind.h"
#include "host/vst_host.h"
#include "tools/validate/format_instance.h"

namespace orvanta::validate {
namespace {

// Adapts a VST 2.4 effect to the general plug-in interface. loadVstPlugin loads a library and
// wraps it in a VstSource, whose create makes a host instance, starts it and hands it to a
// VstFormatInstance. From there calls go either through the host instance, as dispatcher opcodes
// or its own methods, or straight to the AEffect for counts, flags and audio. For each block,
// prepareBlock and runBlock must agree on which process call the effect supports, so both ask
// replacing().
std::string rectText(const ERect& rect) {
    return "top " + std::to_string(rect.top) + ", left " + std::to_string(rect.left) + ", bottom " +
           std::to_string(rect.bottom) + ", right " + std::to_string(rect.right);
}

class VstFormatInstance : public FormatInstance {
  public:
    // The instance must not be null, as the methods use it unchecked; VstSource::create tests it
    // first.
    VstFormatInstance(std::unique_ptr<host::PluginInstance> instance,
                      const InstanceSettings& settings)
        : instance_(std::move(instance)), settings_(settings) {}

    PluginFormat format() const override { return PluginFormat::Vst; }
    bool isInstrument() override { return host::isInstrument(*instance_); }
    // The count is the plug-in's own claim, so a negative one is read as none.
    int numInputs() override { return std::max(effect()->numInputs, 0); }
    int numOutputs() override { return std::max(effect()->numOutputs, 0); }
    int numParams() override { return std::max(effect()->numParams, 0); }
    std::string parameterName(int index) override { return instance_->parameterName(index); }
    void setParameter(int index, float value) override { instance_->setParameter(index, value); }
    float getParameter(int index) override { return instance_->getParameter(index); }
    std::string parameterDisplay(int index) override { return instance_->parameterDisplay(index); }

    void start() override { instance_->start(); }
    void stop() override { instance_->stop(); }
    bool changeSampleRate(float rate, std::string&) override {
        // Stopped first because a VST 2.4 effect expects its rate and block size to change only
        // while suspended. The new rate is also kept in settings_, and error is left untouched.
        instance_->stop();
        settings_.sampleRate = rate;
        // start() announces the instance's rate and block size before resuming.
        instance_->setSampleRate(rate);
        instance_->setBlockSize(settings_.maxBlock);
        instance_->start();
        return true;
    }

    void send(std::span<const MidiMessage> messages) override { instance_->sendMidi(messages); }
    void sendEvents(VstEvents* events) override {
        instance_->dispatch(effProcessEvents, 0, 0, events);
    }

    void connect(BlockBuffers&) override {}
    void prepareBlock(BlockBuffers& buffers, int frames) override {
        // The older process call adds to what the outputs hold, while processReplacing overwrites
        // them, so the buffers are told which kind will run.
        buffers.prepare(frames, !replacing());
    }
    void runBlock(BlockBuffers& buffers, int frames) override {
        AEffect* e = effect();
        if (replacing()) {
            // An effect offering neither call is simply not run, and the outputs stay as
            // prepareBlock left them.
            e->processReplacing(e, buffers.inputs(), buffers.outputs(), frames);
        } else if (e->process != nullptr) {
            e->process(e, buffers.inputs(), buffers.outputs(), frames);
        }
    }
    const char* runCallName() const override { return "processReplacing"; }

    bool hasEditor() override { return (effect()->flags & effFlagsHasEditor) != 0; }
    std::string editorSize(int& width, int& height) override {
        // The effect answers by pointing rect at its own rectangle. Starting from null exposes an
        // effect that ignores the request.
        ERect* rect = nullptr;
        instance_->dispatch(effEditGetRect, 0, 0, &rect);
        if (rect == nullptr) {
            return "effEditGetRect gives no rectangle";
        }
        // Edges become a size: left 10 and right 650 give a width of 640. Both values are written
        // even when the rectangle is then reported as empty.
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
        if (width <= 0 || height <= 0) {
            return "effEditGetRect gives an empty rectangle (" + rectText(*rect) + ")";
        }
        return {};
    }
    std::string openEditor(void* parent) override {
        // A zero answer is taken as failure; an empty string means the editor opened.
        if (instance_->dispatch(effEditOpen, 0, 0, parent) == 0) {
            return "effEditOpen answers 0 with an X display reachable";
        }
        return {};
    }
    bool idleEditor() override {
        instance_->dispatch(effEditIdle);
        return true;
    }
    void closeEditor() override { instance_->dispatch(effEditClose); }
    // Nothing is forwarded here: a VST 2.4 editor belongs to the same effect object that
    // setParameter already changes.
    void tellEditor(int, float) override {}
    bool parametersFromAnyThread() const override { return true; }

    host::PluginInstance* vst() override { return instance_.get(); }

  private:
    AEffect* effect() const { return instance_->effect(); }
    // Both the flag and the pointer are required, so a flag set without a function falls back to
    // process.
    bool replacing() const {
        return (effect()->flags & effFlagsCanReplacing) != 0 &&
               effect()->processReplacing != nullptr;
    }

    std::unique_ptr<host::PluginInstance> instance_;
    InstanceSettings settings_;
};

// Holds the shared library so that further instances can be created from it.
class VstSource : public PluginSource {
  public:
    explicit VstSource(std::shared_ptr<host::PluginLibrary> library)
        : library_(std::move(library)) {}
    PluginFormat format() const override { return PluginFormat::Vst; }
    std::unique_ptr<FormatInstance> create(const InstanceSettings& settings,
                                           std::string& error) override {
        host::HostSettings hostSettings;
        hostSettings.sampleRate = settings.sampleRate;
        hostSettings.blockSize = settings.maxBlock;
        auto instance = host::PluginInstance::create(library_, error, hostSettings);
        if (instance == nullptr) {
            return nullptr;
        }
        // The caller receives an instance that is already running, with the rate and block size
        // from settings.
        instance->start();
        return std::make_unique<VstFormatInstance>(std::move(instance), settings);
    }
    std::shared_ptr<host::PluginLibrary> vstLibrary() override { return library_; }

  private:
    std::shared_ptr<host::PluginLibrary> library_;
};

}  // namespace

// Returns null when the library does not load; error is passed on to load for the reason. No
// effect instance is created until create is called.
std::shared_ptr<PluginSource> loadVstPlugin(const std::string& path, std::string& error) {
    auto library = host::PluginLibrary::load(path, error);
    return library != nullptr ? std::make_shared<VstSource>(std::move(library)) : nullptr;
}

}  // namespace orvanta::validate
