// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstddef>

#include "host/vst_host.h"

namespace orvanta::host {

MidiMessage noteOn(std::uint8_t note, std::uint8_t velocity, VstInt32 deltaFrames,
                   std::uint8_t channel) {
    // Values out of range wrap rather than clamp: channel 17 becomes 1, giving status 0x91, and
    // velocity 200 becomes 72.
    return {deltaFrames, static_cast<std::uint8_t>(0x90 | (channel & 0x0F)),
            static_cast<std::uint8_t>(note & 0x7F), static_cast<std::uint8_t>(velocity & 0x7F)};
}

MidiMessage noteOff(std::uint8_t note, VstInt32 deltaFrames, std::uint8_t channel) {
    return {deltaFrames, static_cast<std::uint8_t>(0x80 | (channel & 0x0F)),
            static_cast<std::uint8_t>(note & 0x7F), 0};
}

void EventList::assign(std::span<const MidiMessage> messages) {
    // All events are created before any pointer to them is taken, since growing the vector later
    // could move them.
    events_.assign(messages.size(), VstMidiEvent{});
    for (std::size_t i = 0; i < messages.size(); ++i) {
        VstMidiEvent& event = events_[i];
        event.type = kVstMidiType;
        // The format's byteSize leaves out the type and byteSize fields themselves, four bytes
        // each.
        event.byteSize = sizeof(VstMidiEvent) - 8;
        event.deltaFrames = messages[i].deltaFrames;
        event.midiData[0] = static_cast<char>(messages[i].status);
        event.midiData[1] = static_cast<char>(messages[i].data1);
        event.midiData[2] = static_cast<char>(messages[i].data2);
    }
    // The header is followed by numEvents pointers, however many that is.
    const std::size_t pointerCount = messages.size() < 2 ? 2 : messages.size();
    // VstEvents declares two pointers, so even an empty list gets two slots and the storage covers
    // the whole struct; five messages get five.
    storage_.assign(offsetof(VstEvents, events) + pointerCount * sizeof(VstEvent*), std::byte{});
    VstEvents* list = reinterpret_cast<VstEvents*>(storage_.data());
    list->numEvents = static_cast<VstInt32>(messages.size());
    VstEvent** slots = reinterpret_cast<VstEvent**>(storage_.data() + offsetof(VstEvents, events));
    for (std::size_t i = 0; i < events_.size(); ++i) {
        slots[i] = reinterpret_cast<VstEvent*>(&events_[i]);
    }
}

VstEvents* EventList::get() {
    // Storage is empty only before the first assign. An empty list is then built, so the caller
    // gets a valid header with numEvents 0. The pointer holds until the next assign.
    if (storage_.empty()) {
        assign({});
    }
    return reinterpret_cast<VstEvents*>(storage_.data());
}

}  // namespace orvanta::host
