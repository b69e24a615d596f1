// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// An LV2 instance, through our lilv host, as a FormatInstance.
#include <algorithm>
#include <cmath>

#include "host/lv2/lv2_instance.h"
#include "host/lv2/lv2_ui_host.h"
#include "tools/validate/float_text.h"
#include "tools/validate/format_instance.h"

namespace orvanta::validate {
namespace {

using host::Lv2Instance;
using host::Lv2Port;

// An event waiting for the next block. The frame is signed and wide, so an offset before or past
// the block is kept as sent until prepareBlock clamps it.
struct PendingEvent {
    std::int64_t frame = 0;
    std::vector<std::uint8_t> bytes;
};

// Length of a message with its status byte: 0xC5 gives 2, as program change and channel pressure
// carry one data byte, and 0x90 gives 3.
std::uint32_t midiLength(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    if (status >= 0xF0) {
        return 1;
    }
    return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

// A NaN minimum counts as 0, and in upper a NaN maximum as 1, so a missing bound does not turn the
// range arithmetic into NaN.
float lower(const Lv2Port& port) {
    return std::isnan(port.minimum) ? 0.0f : port.minimum;
}
float upper(const Lv2Port& port) {
    return std::isnan(port.maximum) ? 1.0f : port.maximum;
}

// A block takes three steps: send or sendEvents collects events in pending_, prepareBlock orders
// them and hands them to the plug-in, and runBlock runs it. The instance is active from
// construction on. Parameter indices count the control inputs, not the plug-in's ports, and one
// out of range is ignored or answered with an empty or zero value.
class Lv2FormatInstance : public FormatInstance {
  public:
    explicit Lv2FormatInstance(std::unique_ptr<Lv2Instance> plugin) : plugin_(std::move(plugin)) {
        plugin_->activate();
    }
    ~Lv2FormatInstance() override {
        // The UI was opened on this plug-in, so it closes while the plug-in still exists.
        ui_.reset();
        if (plugin_->active()) {
            plugin_->deactivate();
        }
    }

    PluginFormat format() const override { return PluginFormat::Lv2; }
    bool isInstrument() override { return plugin_->isInstrument(); }
    int numInputs() override { return 0; }
    int numOutputs() override { return plugin_->numAudioOutputs(); }
    int numParams() override { return static_cast<int>(plugin_->controlInputs().size()); }
    std::string parameterName(int index) override {
        return valid(index) ? port(index).name : std::string();
    }
    void setParameter(int index, float value) override {
        if (valid(index)) {
            plugin_->setControlValue(port(index).index, portValue(port(index), value));
        }
    }
    float getParameter(int index) override {
        if (!valid(index)) {
            return 0.0f;
        }
        const Lv2Port& p = port(index);
        const float value = plugin_->controlValue(p.index);
        const float min = lower(p);
        const float max = upper(p);
        // A logarithmic port is read back on its own scale: in a range of 20 to 20000, about 632.5
        // gives 0.5. The logarithms need a positive minimum and value; otherwise the linear
        // formula answers.
        if (p.logarithmic && min > 0.0f && max > min && value > 0.0f) {
            return static_cast<float>(std::log(value / min) / std::log(max / min));
        }
        // Equal bounds would divide by zero, so they give 0. A value outside the range gives a
        // result below 0 or above 1.
        return max != min ? (value - min) / (max - min) : 0.0f;
    }
    std::string parameterDisplay(int index) override {
        return valid(index) ? floatText(plugin_->controlValue(port(index).index), kExactDigits)
                            : std::string();
    }

    void start() override {
        if (!plugin_->active()) {
            plugin_->activate();
        }
    }
    void stop() override {
        if (plugin_->active()) {
            plugin_->deactivate();
        }
    }
    bool changeSampleRate(float rate, std::string& error) override {
        host::Lv2Settings settings = plugin_->settings();
        settings.sampleRate = rate;
        // The new instance is made before the old one is touched, so after a failure the old one
        // carries on with its UI and connections.
        auto next = plugin_->another(settings, error);
        if (next == nullptr) {
            return false;
        }
        // The host keeps its port values for the new instance.
        for (int index : plugin_->controlInputs()) {
            const auto p = static_cast<std::uint32_t>(index);
            next->setControlValue(p, plugin_->controlValue(p));
        }
        // The old instance is stopped and its UI closed before the assignment below destroys it.
        // The UI is not opened again.
        stop();
        ui_.reset();
        plugin_ = std::move(next);
        // The new instance has no outputs connected yet; null makes the next prepareBlock connect
        // them.
        connected_ = nullptr;
        plugin_->activate();
        return true;
    }

    void send(std::span<const MidiMessage> messages) override {
        for (const MidiMessage& message : messages) {
            const std::uint8_t bytes[3] = {message.status, message.data1, message.data2};
            // Only the bytes that belong to the message are kept, so a program change goes out
            // without its unused third byte.
            pending_.push_back({message.deltaFrames, {bytes, bytes + midiLength(message.status)}});
        }
    }
    void sendEvents(VstEvents* events) override {
        for (int i = 0; events != nullptr && i < events->numEvents; ++i) {
            // A null list is accepted, but each event pointer in it must be valid.
            const VstEvent& event = *events->events[i];
            PendingEvent pending{event.deltaFrames, {}};
            if (event.type == kVstMidiType) {
                const auto& midi = reinterpret_cast<const VstMidiEvent&>(event);
                // Unlike in send, three bytes go through whatever the status is.
                pending.bytes.assign(midi.midiData, midi.midiData + 3);
            } else if (event.type == kVstSysExType) {
                const auto& sysex = reinterpret_cast<const VstMidiSysexEvent&>(event);
                // A missing or empty dump leaves the event without bytes, and it is still queued.
                if (sysex.sysexDump != nullptr && sysex.dumpBytes > 0) {
                    pending.bytes.assign(sysex.sysexDump, sysex.sysexDump + sysex.dumpBytes);
                }
            } else {
                // Whatever the event holds, up to its 16 bytes: empty events among them.
                const int size = std::clamp(event.byteSize, 0, 16);
                pending.bytes.assign(event.data, event.data + size);
            }
            pending_.push_back(std::move(pending));
        }
    }

    // Buffers are remembered by address, so prepareBlock notices another BlockBuffers object but
    // not new memory inside the same one. Whoever configures the buffers anew has to call this.
    void connect(BlockBuffers& buffers) override {
        for (int c = 0; c < buffers.numOutputs(); ++c) {
            plugin_->connectAudioOutputTo(c, buffers.outputs()[c]);
        }
        connected_ = &buffers;
    }
    void prepareBlock(BlockBuffers& buffers, int frames) override {
        if (connected_ != &buffers) {
            connect(buffers);
        }
        buffers.prepare(frames, false);
        // An LV2 sequence holds its events in order, each inside the block.
        const std::int64_t last = frames > 0 ? frames - 1 : 0;
        // In a block of 64 frames, an event at -5 moves to 0 and one at 100 to 63.
        for (PendingEvent& event : pending_) {
            event.frame = std::clamp<std::int64_t>(event.frame, 0, last);
        }
        // The sort is stable so that events on the same frame keep the order they were sent in; a
        // note-off and a note-on of one key must not change places.
        std::stable_sort(
            pending_.begin(), pending_.end(),
            [](const PendingEvent& a, const PendingEvent& b) { return a.frame < b.frame; });
        raw_.clear();
        // The bytes are moved into raw_, which keeps them until the next prepareBlock. pending_ is
        // then cleared, so no event is played twice.
        for (PendingEvent& event : pending_) {
            raw_.push_back({static_cast<std::uint32_t>(event.frame), std::move(event.bytes)});
        }
        pending_.clear();
        plugin_->prepareRaw(raw_, static_cast<std::uint32_t>(frames));
    }
    // Needs a prepareBlock with the same frame count before it. Nothing else happens here, so a
    // caller can time the plug-in's run alone.
    void runBlock(BlockBuffers&, int frames) override {
        plugin_->runPrepared(static_cast<std::uint32_t>(frames));
    }
    const char* runCallName() const override { return "run"; }

    // Other UI types do not count, since the parent window is an X11 one.
    bool hasEditor() override {
        for (const host::Lv2UiInfo& info : plugin_->uis()) {
            if (info.type == LV2_UI__X11UI) {
                return true;
            }
        }
        return false;
    }
    // An LV2 UI says its size once it is shown; the host's window starts at a common size.
    std::string editorSize(int& width, int& height) override {
        width = 800;
        height = 600;
        return {};
    }
    std::string openEditor(void* parent) override {
        std::string error;
        // A UI that is already open is released only after the new one has been tried, and it is
        // gone even when that fails.
        ui_ = host::Lv2UiHost::open(*plugin_, parent, error);
        return ui_ != nullptr ? std::string() : error;
    }
    // With no UI open the answer is true, because false would mean that the editor asked to be
    // closed.
    bool idleEditor() override { return ui_ == nullptr || ui_->idle(); }
    void closeEditor() override { ui_.reset(); }
    // Only the UI hears of the value; the plug-in's own port changes through setParameter.
    void tellEditor(int index, float value) override {
        if (ui_ != nullptr && valid(index)) {
            ui_->portEvent(port(index).index, portValue(port(index), value));
        }
    }
    bool parametersFromAnyThread() const override { return false; }

    Lv2Instance* lv2() override { return plugin_.get(); }

  private:
    bool valid(int index) const {
        return index >= 0 && index < static_cast<int>(plugin_->controlInputs().size());
    }
    // Two lookups: the parameter index gives a port number, and that gives the port. Callers check
    // the index with valid first.
    const Lv2Port& port(int index) const {
        return plugin_->ports()[static_cast<std::size_t>(
            plugin_->controlInputs()[static_cast<std::size_t>(index)])];
    }
    // Values from 0 to 1 follow the port's own scale through portValueAt. Others continue in a
    // straight line: on a port from 0 to 10, 1.5 gives 15 and -0.5 gives -5. NaN and infinities go
    // through unchanged, so that they reach the plug-in as they are.
    static float portValue(const Lv2Port& port, float value) {
        if (!std::isfinite(value) || (value >= 0.0f && value <= 1.0f)) {
            return std::isfinite(value) ? Lv2Instance::portValueAt(port, value) : value;
        }
        return lower(port) + value * (upper(port) - lower(port));
    }

    std::unique_ptr<Lv2Instance> plugin_;
    std::unique_ptr<host::Lv2UiHost> ui_;
    // Not owned; the buffers last connected, or null when the outputs must be connected again.
    BlockBuffers* connected_ = nullptr;
    std::vector<PendingEvent> pending_;
    std::vector<host::RawMidiEvent> raw_;
};

class Lv2Source : public PluginSource {
  public:
    explicit Lv2Source(std::unique_ptr<Lv2Instance> first) : first_(std::move(first)) {}
    PluginFormat format() const override { return PluginFormat::Lv2; }
    std::unique_ptr<FormatInstance> create(const InstanceSettings& settings,
                                           std::string& error) override {
        // Starting from the first instance's settings keeps whatever InstanceSettings does not
        // cover.
        host::Lv2Settings lv2Settings = first_->settings();
        lv2Settings.sampleRate = settings.sampleRate;
        lv2Settings.blockSize = settings.maxBlock;
        auto instance = first_->another(lv2Settings, error);
        if (instance == nullptr) {
            return nullptr;
        }
        return std::make_unique<Lv2FormatInstance>(std::move(instance));
    }

  private:
    // Opened once; the checks' instances share its lilv world.
    std::unique_ptr<Lv2Instance> first_;
};

}  // namespace

std::shared_ptr<PluginSource> loadLv2Plugin(const std::string& target, std::string& error) {
    auto first = Lv2Instance::open(target, {}, error);
    return first != nullptr ? std::make_shared<Lv2Source>(std::move(first)) : nullptr;
}

}  // namespace orvanta::validate
