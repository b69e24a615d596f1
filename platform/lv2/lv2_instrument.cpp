// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The LV2 plug-in: a thin layer over the same parameter table and engine as the VST build. Ports
// carry real values; MIDI arrives as atom events, each at its own frame.
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstring>
#include <new>

#include "engine/midi_batch.h"
#include "engine/synth_engine.h"
#include "params/param_table.h"
#include "platform/lv2/lv2_identity.h"
#include "platform/lv2/port_values.h"

namespace orvanta::lv2 {
namespace {

// Runs the synth engine for an LV2 host, which reaches it through the function table at the end.
// The host creates an instance, connects its ports, activates it and then calls run once per
// block. Each run copies the control ports into params_, which the engine was built on, then
// passes on the MIDI events and renders the audio last, so a block already hears its own controls
// and notes.
class Lv2Instrument {
  public:
    Lv2Instrument(double sampleRate, LV2_URID midiEvent)
        : sampleRate_(static_cast<float>(sampleRate)), midiEvent_(midiEvent), engine_(params_) {
        engine_.resetEngine(sampleRate_);
    }

    // Control ports come first and are numbered like the parameters, so the port number is also
    // the index into controls_. Only the pointer is kept; the values are read in run. An unknown
    // port is ignored.
    void connect(std::uint32_t port, void* data) {
        if (port < static_cast<std::uint32_t>(kNumParams)) {
            controls_[port] = static_cast<const float*>(data);
        } else if (port == static_cast<std::uint32_t>(kMidiInPort)) {
            midiIn_ = static_cast<const LV2_Atom_Sequence*>(data);
        } else if (port == static_cast<std::uint32_t>(kLeftOutPort)) {
            outputs_[0] = static_cast<float*>(data);
        } else if (port == static_cast<std::uint32_t>(kRightOutPort)) {
            outputs_[1] = static_cast<float*>(data);
        }
    }

    // A new start: no voice sounds on from before.
    void activate() { engine_.resetEngine(sampleRate_); }

    void run(std::uint32_t frames) {
        readControls();
        deliverMidi(frames);
        // Controls and MIDI are already taken in here, so a block without both outputs loses only
        // its sound.
        if (outputs_[0] == nullptr || outputs_[1] == nullptr) {
            return;
        }
        engine_.processReplacing(outputs_.data(), static_cast<std::int32_t>(frames));
    }

  private:
    void readControls() {
        for (int i = 0; i < kNumParams; ++i) {
            // An unconnected port leaves its parameter at the value it had.
            if (controls_[i] != nullptr) {
                params_.setRealValue(i, realFromPortValue(params_.row(i), *controls_[i]));
            }
        }
    }

    // The host's events become the engine's messages. Only short messages of one to three bytes
    // reach the engine, which acts on those it knows.
    void deliverMidi(std::uint32_t frames) {
        if (midiIn_ == nullptr) {
            return;
        }
        MidiBatch batch(engine_);
        LV2_ATOM_SEQUENCE_FOREACH(midiIn_, event) {
            // An empty event has no status byte to read, and more than three bytes would not fit a
            // MidiMessage.
            if (event->body.type != midiEvent_ || event->body.size == 0 || event->body.size > 3) {
                continue;
            }
            // The MIDI bytes follow directly after the event header.
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(event + 1);
            MidiMessage message;
            const std::int64_t frame = event->time.frames;
            // Clamped in 64 bits before narrowing, so a huge time cannot wrap. With 256 frames, -3
            // becomes 0 and 300 becomes 256.
            message.deltaFrames = static_cast<std::int32_t>(
                frame < 0 ? 0 : (frame > std::int64_t{frames} ? frames : frame));
            message.status = bytes[0];
            message.data1 = event->body.size > 1 ? bytes[1] : 0;
            message.data2 = event->body.size > 2 ? bytes[2] : 0;
            batch.add(message);
        }
        batch.flush();
    }

    float sampleRate_;
    LV2_URID midiEvent_;
    // Must stay declared before engine_, whose constructor takes it: members are built in this
    // order.
    ParamTable params_;
    SynthEngine engine_;
    std::array<const float*, kNumParams> controls_{};
    const LV2_Atom_Sequence* midiIn_ = nullptr;
    std::array<float*, 2> outputs_{};
};

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
    const LV2_URID_Map* map = nullptr;
    // The feature list ends with a null pointer.
    for (int i = 0; features != nullptr && features[i] != nullptr; ++i) {
        if (std::strcmp(features[i]->URI, LV2_URID__map) == 0) {
            map = static_cast<const LV2_URID_Map*>(features[i]->data);
        }
    }
    // Without the map there is no number to recognise MIDI events by. The negated test also turns
    // away a NaN rate.
    if (map == nullptr || !(sampleRate > 0.0)) {
        return nullptr;
    }
    // Nothing may escape into the host, not even a failed allocation.
    try {
        // The MIDI type is mapped once here, so run only compares integers.
        return new Lv2Instrument(sampleRate, map->map(map->handle, LV2_MIDI__MidiEvent));
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle instance, std::uint32_t port, void* data) {
    static_cast<Lv2Instrument*>(instance)->connect(port, data);
}

void activate(LV2_Handle instance) {
    static_cast<Lv2Instrument*>(instance)->activate();
}

void run(LV2_Handle instance, std::uint32_t frames) {
    static_cast<Lv2Instrument*>(instance)->run(frames);
}

void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle instance) {
    delete static_cast<Lv2Instrument*>(instance);
}

const void* extensionData(const char*) {
    return nullptr;
}

// The entries are positional and must keep the field order of LV2_Descriptor.
const LV2_Descriptor kDescriptor = {kPluginUri, instantiate, connectPort, activate,
                                    run,        deactivate,  cleanup,     extensionData};

}  // namespace
}  // namespace orvanta::lv2

// Hosts count up from 0 until they get null, so this library offers one plug-in.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
    return index == 0 ? &orvanta::lv2::kDescriptor : nullptr;
}
