// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// An LV2 instance as an Instrument, and the choice of format by what the target names.
#include <filesystem>

#include "host/instrument.h"
#include "host/lv2/lv2_instance.h"
#include "host/lv2/open_instrument.h"
#include "host/vst_host.h"

namespace orvanta::host {
namespace {

// Adapts a loaded LV2 instance to the Instrument interface and chooses the loader for a target
// string. openInstrument asks namesLv2Plugin first: a target it rejects goes to the VST loader,
// and one it accepts is opened as LV2 and wrapped here. The wrapper's only state is the instance
// it owns, to which calls are forwarded. Parameters are numbered by position among the control
// inputs, which valid checks and port turns into an LV2 port.
class Lv2Instrument : public Instrument {
  public:
    explicit Lv2Instrument(std::unique_ptr<Lv2Instance> plugin) : plugin_(std::move(plugin)) {}

    PluginFormat format() const override { return PluginFormat::Lv2; }
    std::string name() override { return plugin_->name(); }
    bool isInstrument() override { return plugin_->isInstrument(); }
    int numOutputs() const override { return plugin_->numAudioOutputs(); }
    int numParameters() override { return static_cast<int>(plugin_->controlInputs().size()); }
    std::string parameterName(int index) override {
        return valid(index) ? port(index).name : std::string();
    }
    // An index out of range is ignored. The value is stored under the port's own LV2 index, not
    // under the parameter number.
    void setParameter(int index, float normalized) override {
        if (valid(index)) {
            plugin_->setControlValue(port(index).index,
                                     Lv2Instance::portValueAt(port(index), normalized));
        }
    }
    float sampleRate() const override { return plugin_->settings().sampleRate; }
    int blockSize() const override { return plugin_->settings().blockSize; }
    void start() override { plugin_->activate(); }
    void stop() override { plugin_->deactivate(); }
    void process(std::span<const MidiMessage> messages, int frames) override {
        plugin_->run(messages, static_cast<std::uint32_t>(frames));
    }
    std::span<const float> output(int channel) const override {
        return plugin_->audioOutput(channel);
    }
    Lv2Instance* lv2() override { return plugin_.get(); }

  private:
    bool valid(int index) const {
        return index >= 0 && index < static_cast<int>(plugin_->controlInputs().size());
    }
    // Two lookups: with control inputs {2, 5}, parameter 1 is ports()[5]. Nothing is checked here,
    // so callers must test valid first.
    const Lv2Port& port(int index) const {
        return plugin_->ports()[plugin_->controlInputs()[index]];
    }

    std::unique_ptr<Lv2Instance> plugin_;
};

}  // namespace

bool namesLv2Plugin(const std::string& target) {
    std::error_code ec;
    // The error_code overload does not throw for a path that cannot be read; such a target goes on
    // to the URI test.
    if (std::filesystem::is_directory(target, ec)) {
        std::string folder = target;
        // Trailing slashes would hide the suffix: "synth.lv2//" becomes "synth.lv2". A lone "/" is
        // kept.
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        return std::filesystem::exists(folder + "/manifest.ttl", ec) ||
               (folder.size() > 4 && folder.compare(folder.size() - 4, 4, ".lv2") == 0);
    }
    return target.find("://") != std::string::npos || target.rfind("urn:", 0) == 0;
}

std::unique_ptr<Instrument> openInstrument(const std::string& target, const HostSettings& settings,
                                           std::string& error) {
    if (!namesLv2Plugin(target)) {
        return openVstInstrument(target, settings, error);
    }
    std::unique_ptr<Lv2Instance> plugin =
        Lv2Instance::open(target, {settings.sampleRate, settings.blockSize}, error);
    if (plugin == nullptr) {
        return nullptr;
    }
    return std::make_unique<Lv2Instrument>(std::move(plugin));
}

}  // namespace orvanta::host
