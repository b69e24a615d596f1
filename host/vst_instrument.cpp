// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A VST 2.4 instance as an Instrument.
#include "host/instrument.h"
#include "host/plugin_kind.h"
#include "host/vst_host.h"

namespace orvanta::host {
namespace {

// Puts a VST instance behind the Instrument interface. openVstInstrument() loads the library,
// creates the instance, gives it the rate and block size and hands it to the wrapper, which owns
// it from then on and forwards calls to it. A failure in either of the first two steps returns
// null, with the reason left in error by the step that failed.
class VstInstrument : public Instrument {
  public:
    explicit VstInstrument(std::unique_ptr<PluginInstance> plugin) : plugin_(std::move(plugin)) {}

    PluginFormat format() const override { return PluginFormat::Vst2; }
    std::string name() override { return plugin_->effectName(); }
    // The host:: prefix is needed: the plain name would find this member, which takes no argument.
    bool isInstrument() override { return host::isInstrument(*plugin_); }
    int numOutputs() const override { return plugin_->effect()->numOutputs; }
    int numParameters() override { return plugin_->effect()->numParams; }
    std::string parameterName(int index) override { return plugin_->parameterName(index); }
    void setParameter(int index, float normalized) override {
        plugin_->setParameter(index, normalized);
    }
    float sampleRate() const override { return plugin_->sampleRate(); }
    int blockSize() const override { return plugin_->blockSize(); }
    void start() override { plugin_->start(); }
    void stop() override { plugin_->stop(); }
    void process(std::span<const MidiMessage> messages, int frames) override {
        plugin_->process(messages, frames);
        // The host keeps a record of callbacks; a long render does not need it.
        if (++blocks_ % 1024 == 0) {
            // Runs after blocks 1024, 2048 and so on; at 512 frames and 44100 Hz that is about
            // every 11.9 seconds.
            plugin_->clearCalls();
        }
    }
    std::span<const float> output(int channel) const override { return plugin_->output(channel); }
    PluginInstance* vst() override { return plugin_.get(); }

  private:
    std::unique_ptr<PluginInstance> plugin_;
    long long blocks_ = 0;
};

}  // namespace

std::unique_ptr<Instrument> openVstInstrument(const std::string& path, const HostSettings& settings,
                                              std::string& error) {
    std::shared_ptr<PluginLibrary> library = PluginLibrary::load(path, error);
    if (library == nullptr) {
        return nullptr;
    }
    // The instance shares ownership of the library, so the file stays open after the local pointer
    // goes.
    std::unique_ptr<PluginInstance> plugin = PluginInstance::create(library, error, settings);
    if (plugin == nullptr) {
        return nullptr;
    }
    plugin->setSampleRate(settings.sampleRate);
    plugin->setBlockSize(settings.blockSize);
    return std::make_unique<VstInstrument>(std::move(plugin));
}

}  // namespace orvanta::host
