// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A small LV2 host on lilv: finds a plug-in by its bundle folder or its URI, instantiates it with
// the features instruments ask for (urid:map, options with the block lengths and sample rate),
// feeds MIDI as atom events at their frames and runs audio blocks. Its state goes out and comes
// back through lilv's state functions, as a host saves and reopens a session.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/options/options.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/midi_message.h"
#include "host/lv2/urid_map.h"

namespace orvanta::host {

struct Lv2Settings {
    float sampleRate = 44100.0f;
    int blockSize = 512;
    // Where the input sequences start past an 8-byte boundary: 0, or 4 as some hosts (jalv)
    // place them, to check that a plug-in reads them where they are.
    int atomOffset = 0;
};

struct Lv2Port {
    enum class Kind { AudioIn, AudioOut, ControlIn, ControlOut, EventsIn, EventsOut, Cv, Other };
    Kind kind = Kind::Other;
    std::uint32_t index = 0;
    std::string symbol;
    std::string name;
    // Controls only; NaN where the plug-in gives none.
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    bool toggled = false;
    bool integer = false;
    bool logarithmic = false;
    std::string unit;           // the unit's URI, or empty
    bool supportsMidi = false;  // events ports only
};

struct Lv2UiInfo {
    std::string uri;
    std::string type;  // the UI's class, such as ui:X11UI's URI
    std::string binaryPath;
    std::string bundlePath;
};

// A MIDI event of any length and contents, as a careless host or a damaged file gives them.
struct RawMidiEvent {
    std::uint32_t frame = 0;
    std::vector<std::uint8_t> bytes;
};

// Where opening a plug-in stopped.
enum class Lv2OpenFailure {
    None,
    NotFound,     // no such bundle or URI, or lilv could not start
    Description,  // the plug-in's data is incomplete or asks for what this host lacks
    Ports,        // its ports' lv2:index values are missing, duplicated or out of range
    Binary,       // its DSP binary is missing, no shared library, or damaged
    Instance,     // its instantiate gave nothing
};

class Lv2Instance {
  public:
    // target: a bundle folder (its first plug-in) or a plug-in URI (searched in LV2_PATH, whose
    // relative entries count from the current folder). The ports' indices are checked before
    // lilv reads them, the DSP binary as a VST file is before it is loaded; a failure is one
    // line in error, and its kind in failure when that is given.
    static std::unique_ptr<Lv2Instance> open(const std::string& target, const Lv2Settings& settings,
                                             std::string& error, Lv2OpenFailure* failure = nullptr);
    // Another instance of the same plug-in, with every control at its default.
    std::unique_ptr<Lv2Instance> another(std::string& error);
    // The same at other settings (a host that changes the rate makes a new instance).
    std::unique_ptr<Lv2Instance> another(const Lv2Settings& settings, std::string& error);
    ~Lv2Instance();

    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    std::string uri() const;
    std::string name() const;
    std::string className() const;
    // "minor.micro" from lv2:minorVersion and lv2:microVersion; empty when it has none.
    std::string version() const;
    std::string bundlePath() const;
    std::string binaryPath() const;
    std::vector<std::string> requiredFeatures() const;
    std::vector<std::string> optionalFeatures() const;
    std::vector<std::string> uiUris() const;
    std::vector<Lv2UiInfo> uis() const;
    bool isInstrument() const;
    const Lv2Settings& settings() const { return settings_; }

    const std::vector<Lv2Port>& ports() const { return ports_; }
    // The control input ports, in port order.
    const std::vector<int>& controlInputs() const { return controlInputs_; }
    int numAudioOutputs() const { return static_cast<int>(audioOutputs_.size()); }
    // An atom input that takes MIDI events, where the host sends its notes.
    bool hasMidiInput() const { return eventsIn_ >= 0; }

    // Port value of a control input or output port (by port index).
    float controlValue(std::uint32_t port) const;
    void setControlValue(std::uint32_t port, float value);
    // The value a host's generic control gives a port at position x of 0..1.
    static float portValueAt(const Lv2Port& port, float x);

    void activate();
    void deactivate();
    bool active() const { return active_; }
    // Runs one block of at most the block size; messages at their frames, in order.
    void run(std::span<const MidiMessage> messages, std::uint32_t frames);
    // The two halves of run: the host's work (the block's events into the input buffers, the
    // output buffers made ready), then the plug-in's run alone. frames is at most the block
    // size, and the same in both.
    void prepare(std::span<const MidiMessage> messages, std::uint32_t frames);
    void prepareRaw(std::span<const RawMidiEvent> events, std::uint32_t frames);
    void runPrepared(std::uint32_t frames);
    std::span<const float> audioOutput(int output) const;
    // Connects an audio output to its buffer again, or leaves it unconnected (null), as a host
    // that uses only some outputs does. All are connected at first.
    void connectAudioOutput(int output, bool connected);
    // Connects an audio output to the caller's buffer of at least the block size, which must
    // outlive the connection; audioOutput then no longer shows that output.
    void connectAudioOutputTo(int output, float* data);

    // The instance's state as lilv writes it (Turtle text), and back.
    std::string saveState(std::string& error);
    bool restoreState(const std::string& text, std::string& error);

  private:
    struct World;
    Lv2Instance(std::shared_ptr<World> world, const LilvPlugin* plugin,
                const Lv2Settings& settings);
    bool instantiate(std::string& error, Lv2OpenFailure& failure);
    void describePorts();
    struct EventBytes {
        std::int64_t frame;
        const std::uint8_t* bytes;
        std::uint32_t size;
    };
    void writeEvents(std::span<const EventBytes> events);
    std::uint8_t* atomData(std::uint32_t port);
    std::vector<EventBytes> pending_;
    std::vector<std::uint8_t> shortBytes_;

    std::shared_ptr<World> world_;
    const LilvPlugin* plugin_;
    Lv2Settings settings_;
    LilvInstance* instance_ = nullptr;
    bool active_ = false;

    std::vector<Lv2Port> ports_;
    std::vector<int> controlInputs_;
    std::vector<int> audioOutputs_;
    std::vector<float> controls_;                    // by port index
    std::vector<std::vector<float>> audio_;          // by port index; empty for other kinds
    std::vector<std::vector<std::uint64_t>> atoms_;  // by port index; 8-byte aligned
    int eventsIn_ = -1;
    std::vector<std::uint32_t> eventPorts_;  // the atom ports, written before each run

    std::int32_t blockLengthMin_ = 1;
    std::int32_t blockLengthMax_ = 0;
    std::int32_t blockLengthNominal_ = 0;
    float optionSampleRate_ = 0.0f;
    std::vector<LV2_Options_Option> options_;
    LV2_Atom_Forge forge_{};
};

}  // namespace orvanta::host
