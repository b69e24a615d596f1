// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/midi_source.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

namespace orvanta::validate {

std::vector<host::MidiMessage> NoteSource::nextBlock(Rng& rng, int frames, double eventsPerBlock) {
    std::vector<host::MidiMessage> messages;
    const int events = std::poisson_distribution<int>(eventsPerBlock)(rng);
    for (int i = 0; i < events; ++i) {
        const VstInt32 offset = frames > 0 ? randomInt(rng, 0, frames - 1) : 0;
        const bool release =
            !held_.empty() && (static_cast<int>(held_.size()) >= maxHeld_ || chance(rng, 0.45));
        if (release) {
            const auto which = static_cast<std::size_t>(randomInt(rng, 0, held() - 1));
            messages.push_back(host::noteOff(held_[which], offset));
            held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(which));
        } else {
            const auto note = static_cast<std::uint8_t>(randomInt(rng, 0, 127));
            const auto velocity = static_cast<std::uint8_t>(randomInt(rng, 1, 127));
            messages.push_back(host::noteOn(note, velocity, offset));
            held_.push_back(note);
        }
    }
    std::stable_sort(messages.begin(), messages.end(),
                     [](const host::MidiMessage& a, const host::MidiMessage& b) {
                         return a.deltaFrames < b.deltaFrames;
                     });
    return messages;
}

std::vector<host::MidiMessage> NoteSource::releaseAll() {
    std::vector<host::MidiMessage> messages;
    for (std::uint8_t note : held_) {
        messages.push_back(host::noteOff(note));
    }
    held_.clear();
    return messages;
}

std::vector<host::MidiMessage> panicMessages() {
    std::vector<host::MidiMessage> messages;
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        for (int note = 0; note < 128; ++note) {
            messages.push_back(host::noteOff(static_cast<std::uint8_t>(note), 0, channel));
        }
    }
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        const auto status = static_cast<std::uint8_t>(0xB0 | channel);
        messages.push_back({0, status, 120, 0});
        messages.push_back({0, status, 123, 0});
    }
    return messages;
}

GarbageEvents::GarbageEvents()
    : slots_(kMaxEvents),
      dumps_(kMaxEvents),
      header_(offsetof(VstEvents, events) + kMaxEvents * sizeof(VstEvent*)) {
    get()->numEvents = 0;
    get()->reserved = 0;
}

namespace {

VstInt32 randomOffset(Rng& rng, int frames) {
    switch (randomInt(rng, 0, 9)) {
        case 0:
            return -randomInt(rng, 1, 1000);
        case 1:
            return frames + randomInt(rng, 0, 1000);
        case 2: {
            static constexpr VstInt32 kExtremes[] = {INT_MIN, INT_MAX, -1, INT_MAX / 2};
            return kExtremes[randomInt(rng, 0, 3)];
        }
        default:
            return frames > 0 ? randomInt(rng, 0, frames - 1) : 0;
    }
}

char randomByte(Rng& rng) {
    return static_cast<char>(randomInt(rng, 0, 255));
}

}  // namespace

void GarbageEvents::fillMidi(Rng& rng, VstMidiEvent& event, int frames) {
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent) - 8;
    event.deltaFrames = randomOffset(rng, frames);
    event.flags = chance(rng, 0.8) ? 1 : randomInt(rng, INT_MIN, INT_MAX);
    event.noteLength = chance(rng, 0.8) ? 0 : randomInt(rng, INT_MIN, INT_MAX);
    event.noteOffset = chance(rng, 0.8) ? 0 : randomInt(rng, INT_MIN, INT_MAX);
    event.detune = randomByte(rng);
    event.noteOffVelocity = randomByte(rng);
    event.reserved1 = randomByte(rng);
    event.reserved2 = randomByte(rng);
    char* data = event.midiData;
    for (int i = 0; i < 4; ++i) {
        data[i] = randomByte(rng);
    }
    switch (randomInt(rng, 0, 5)) {
        case 0:  // running status with no status: a data byte where the status belongs
            data[0] = static_cast<char>(randomInt(rng, 0, 0x7F));
            break;
        case 1:  // a channel message whose data bytes have the status bit set
            data[0] = static_cast<char>(randomInt(rng, 0x80, 0xEF));
            data[1] = static_cast<char>(randomInt(rng, 0x80, 0xFF));
            data[2] = static_cast<char>(randomInt(rng, 0x80, 0xFF));
            break;
        case 2:  // system messages, which do not belong in a short event
            data[0] = static_cast<char>(randomInt(rng, 0xF0, 0xFF));
            break;
        case 3:  // plausible notes, velocity 0 included
            data[0] = static_cast<char>((chance(rng, 0.5) ? 0x90 : 0x80) | randomInt(rng, 0, 15));
            data[1] = static_cast<char>(randomInt(rng, 0, 127));
            data[2] = static_cast<char>(randomInt(rng, 0, 127));
            break;
        default:  // anything at all
            break;
    }
}

void GarbageEvents::fillSysex(Rng& rng, VstMidiSysexEvent& event, std::vector<char>& dump,
                              int frames) {
    dump.resize(static_cast<std::size_t>(randomInt(rng, 0, 512)));
    std::generate(dump.begin(), dump.end(), [&] { return randomByte(rng); });
    if (!dump.empty() && chance(rng, 0.5)) {
        dump.front() = static_cast<char>(0xF0);
        dump.back() = static_cast<char>(0xF7);
    }
    event.type = kVstSysExType;
    event.byteSize = sizeof(VstMidiSysexEvent) - 8;
    event.deltaFrames = randomOffset(rng, frames);
    event.flags = 0;
    event.dumpBytes = static_cast<VstInt32>(dump.size());
    event.resvd1 = 0;
    // Never a null pointer, also for an empty dump.
    dump.reserve(1);
    event.sysexDump = dump.data();
    event.resvd2 = 0;
}

void GarbageEvents::generate(Rng& rng, int frames, int maxEvents) {
    maxEvents = std::clamp(maxEvents, 0, kMaxEvents);
    // Mostly short lists, now and then a very long one.
    const int limit = chance(rng, 0.5) ? std::min(maxEvents, 16)
                                       : (chance(rng, 0.6) ? std::min(maxEvents, 256) : maxEvents);
    count_ = randomInt(rng, 0, limit);
    VstEvent** pointers =
        reinterpret_cast<VstEvent**>(header_.data() + offsetof(VstEvents, events));
    for (int i = 0; i < count_; ++i) {
        const auto index = static_cast<std::size_t>(i);
        Slot& slot = slots_[index];
        std::memset(&slot, 0, sizeof slot);
        const int kind = randomInt(rng, 0, 9);
        if (kind < 6) {
            fillMidi(rng, slot.midi, frames);
        } else if (kind < 7) {
            fillSysex(rng, slot.sysex, dumps_[index], frames);
        } else {
            // An event type the plug-in does not know, with arbitrary data.
            static constexpr VstInt32 kTypes[] = {0, 2, 3, 4, 5, 7, -1, INT_MAX};
            slot.event.type = kTypes[randomInt(rng, 0, 7)];
            slot.event.byteSize = sizeof(VstEvent) - 8;
            slot.event.deltaFrames = randomOffset(rng, frames);
            slot.event.flags = randomInt(rng, INT_MIN, INT_MAX);
            for (char& byte : slot.event.data) {
                byte = randomByte(rng);
            }
        }
        pointers[i] = &slot.event;
    }
    VstEvents* list = get();
    list->numEvents = count_;
    list->reserved = 0;
}

}  // namespace orvanta::validate
