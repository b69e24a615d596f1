// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The LV2 plug-in: a thin layer over the same instrument object as the VST build. Ports carry
// real values; MIDI arrives as atom events, each at its own frame.
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "formats/lv2/changed_controls.h"
#include "formats/lv2/lv2_identity.h"
#include "formats/lv2/midi_sequence.h"
#include "formats/lv2/port_values.h"
#include "instrument/instrument.h"

namespace orvanta::lv2 {
namespace {

class Lv2Plugin {
  public:
    Lv2Plugin(double sampleRate, LV2_URID midiEvent)
        : sampleRate_(static_cast<float>(sampleRate)),
          midiEvent_(midiEvent),
          instrument_(sampleRate_) {}

    void connect(std::uint32_t port, void* data) {
        if (port < static_cast<std::uint32_t>(kNumParams)) {
            controls_.connect(static_cast<int>(port), static_cast<const float*>(data));
        } else if (port == static_cast<std::uint32_t>(kMidiInPort)) {
            midiIn_ = static_cast<const LV2_Atom_Sequence*>(data);
        } else if (port == static_cast<std::uint32_t>(kLeftOutPort)) {
            outputs_[0] = static_cast<float*>(data);
        } else if (port == static_cast<std::uint32_t>(kRightOutPort)) {
            outputs_[1] = static_cast<float*>(data);
        }
    }

    // A new start: no voice sounds on from before.
    void activate() { instrument_.reset(sampleRate_); }

    void run(std::uint32_t frames) {
        ParamTable& params = instrument_.parameters();
        controls_.takeChanged([&params](int index, float value) {
            params.setRealValue(index, realFromPortValue(params.row(index), value));
        });
        if (midiIn_ != nullptr && !sequenceIsEmpty(midiIn_)) {
            deliverMidi(frames);
        }
        render(static_cast<std::int32_t>(frames));
    }

  private:
    // The host's events become the engine's messages. Only short messages of one to three bytes
    // reach the engine, which acts on those it knows.
    void deliverMidi(std::uint32_t frames) {
        MidiBatch batch = instrument_.midi();
        forEachMidiEvent(midiIn_, midiEvent_,
                         [&](std::int64_t frame, const std::uint8_t* bytes, std::uint32_t size) {
                             if (size == 0 || size > 3) {
                                 return;
                             }
                             MidiMessage message;
                             message.deltaFrames = static_cast<std::int32_t>(
                                 frame < 0 ? 0 : (frame > std::int64_t{frames} ? frames : frame));
                             message.status = bytes[0];
                             message.data1 = size > 1 ? bytes[1] : 0;
                             message.data2 = size > 2 ? bytes[2] : 0;
                             batch.add(message);
                         });
        batch.flush();
    }

    // Both outputs carry the same mix, so one connected output serves for both. With none, the
    // block is still rendered, a part at a time into a buffer of our own, so that time and the
    // events' frames go on as the host counts them.
    void render(std::int32_t frames) {
        float* left = outputs_[0] != nullptr ? outputs_[0] : outputs_[1];
        float* right = outputs_[1] != nullptr ? outputs_[1] : outputs_[0];
        if (left != nullptr) {
            float* both[2] = {left, right};
            instrument_.render(both, frames);
            return;
        }
        float* discard[2] = {unheard_.data(), unheard_.data()};
        std::int32_t done = 0;
        do {
            const auto n = std::min<std::int32_t>(frames - done, unheard_.size());
            done += n;
            instrument_.render(discard, n, done >= frames);
        } while (done < frames);
    }

    float sampleRate_;
    LV2_URID midiEvent_;
    Instrument instrument_;
    ChangedControls controls_;
    const LV2_Atom_Sequence* midiIn_ = nullptr;
    std::array<float*, 2> outputs_{};
    std::array<float, 256> unheard_{};
};

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
    const LV2_URID_Map* map = nullptr;
    for (int i = 0; features != nullptr && features[i] != nullptr; ++i) {
        if (std::strcmp(features[i]->URI, LV2_URID__map) == 0) {
            map = static_cast<const LV2_URID_Map*>(features[i]->data);
        }
    }
    if (map == nullptr || !(sampleRate > 0.0)) {
        return nullptr;
    }
    // Nothing may escape into the host, not even a failed allocation.
    try {
        return new Lv2Plugin(sampleRate, map->map(map->handle, LV2_MIDI__MidiEvent));
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle instance, std::uint32_t port, void* data) {
    static_cast<Lv2Plugin*>(instance)->connect(port, data);
}

void activate(LV2_Handle instance) {
    static_cast<Lv2Plugin*>(instance)->activate();
}

void run(LV2_Handle instance, std::uint32_t frames) {
    static_cast<Lv2Plugin*>(instance)->run(frames);
}

void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle instance) {
    delete static_cast<Lv2Plugin*>(instance);
}

const void* extensionData(const char*) {
    return nullptr;
}

const LV2_Descriptor kDescriptor = {kPluginUri, instantiate, connectPort, activate,
                                    run,        deactivate,  cleanup,     extensionData};

}  // namespace
}  // namespace orvanta::lv2

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
    return index == 0 ? &orvanta::lv2::kDescriptor : nullptr;
}
