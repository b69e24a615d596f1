// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Note events of the engine: queueing the block's MIDI, claiming and releasing voice slots, and
// turning the envelope parameters into frame counts, steps and rates.
#include <cmath>

#include "engine/envelope.h"
#include "engine/oscillator_phase.h"
#include "engine/synth_engine.h"
#include "engine/variants/variant.h"
#include "params/param_ids.h"

namespace orvanta {

namespace {

constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kAllSoundOff = 120;
constexpr std::uint8_t kAllNotesOff = 123;

}  // namespace

void SynthEngine::processEvents(std::span<const MidiMessage> messages) {
    // What the last block left for later frames belongs before this block's messages.
    if (queueCarriedOver_) {
        applyQueued();
    }
    for (const MidiMessage& m : messages) {
        queueMessage({m.deltaFrames, m.status, static_cast<std::uint8_t>(m.data1 & 0x7F),
                      static_cast<std::uint8_t>(m.data2 & 0x7F)});
    }
}

void SynthEngine::queueMessage(const MidiMessage& message) {
    const std::uint8_t kind = message.status & 0xF0;
    const bool actedOn = kind == kNoteOn || kind == kNoteOff ||
                         (kind == kControlChange &&
                          (message.data1 == kAllNotesOff || message.data1 == kAllSoundOff));
    if (!actedOn) {
        return;
    }
    // Applying the queued messages early keeps their order; the new one keeps its frame.
    if (queue_.full()) {
        applyQueued();
    }
    queue_.push(message);
}

void SynthEngine::applyMessage(MidiMessage message) {
    catchUp();
    switch (message.status & 0xF0) {
        case kNoteOff:
            noteOff(message.data1);
            break;
        case kNoteOn:
            // Velocity 0 is a note-off, as keyboards and MIDI files send it.
            if (message.data2 == 0) {
                noteOff(message.data1);
            } else {
                noteOn(message.data1, message.data2);
            }
            break;
        case kControlChange:
            if (message.data1 == kAllNotesOff) {
                releaseAllHeld();
            } else if (message.data1 == kAllSoundOff) {
                silenceAll();
            }
            break;
        default:
            break;
    }
}

// A note-on when every slot is held (it is dropped) and a note-off of a note no slot has leave
// the engine as it is. Which slots are held and their notes change only at messages, so the state
// of a window rendered ahead has the same answer.
bool SynthEngine::changesNothing(const MidiMessage& message) const {
    const std::uint8_t kind = message.status & 0xF0;
    const bool on = kind == kNoteOn && message.data2 != 0;
    const bool off = kind == kNoteOff || (kind == kNoteOn && message.data2 == 0);
    if (!on && !off) {
        return false;
    }
    const VoicePool& p = state().voices;
    for (int slot = 0; slot < kNumVoices; ++slot) {
        if (on ? p.status[slot] != kVoiceHeld : p.note[slot] == static_cast<float>(message.data1)) {
            return false;
        }
    }
    return true;
}

void SynthEngine::noteOn(int note, int velocity) {
    int slot = 0;
    while (slot < kNumVoices && state().voices.status[slot] == kVoiceHeld) {
        ++slot;
    }
    if (slot == kNumVoices) {
        return;  // every slot is held: the note is dropped
    }
    const float fs = state().sampleRate;
    VoiceState v = state().voices.load(slot);
    const float frequency = 440.0f * std::pow(2.0f, (static_cast<float>(note) - 69.0f) / 12.0f);
    // A slot that still sounds hands its tone's phase on to the new note.
    if (v.ampLevel != 0.0f) {
        const double time =
            static_cast<double>(state().sampleCounter) / static_cast<double>(state().sampleRate);
        const double phase = static_cast<double>(v.frequency) * time + v.phaseOffset;
        v.phaseOffset =
            static_cast<float>(cycleFraction(phase - static_cast<double>(frequency) * time));
    } else {
        v.phaseOffset = 0.0f;
    }
    v.status = kVoiceHeld;
    v.note = static_cast<float>(note);
    v.frequency = frequency;

    const float velocityScale = static_cast<float>(velocity) * kOneOver127;

    // The attack rises from where the level stands to the peak of 1 (a level already there stays
    // put), and the decay falls from that peak to the sustain level.
    const float ampPeak = v.ampLevel < 1.0f ? 1.0f : v.ampLevel;
    v.ampAttackLeft = frameCount(params_.getRealValue(param::kAttack), kAttackDecayAddend, fs);
    v.ampAttackStep = (ampPeak - v.ampLevel) / v.ampAttackLeft;
    v.ampDecayLeft = frameCount(params_.getRealValue(param::kDecay), kAttackDecayAddend, fs);
    const float ampSustainLevel =
        limitSustainLevel(velocityScale * params_.getRealValue(param::kSustain));
    v.ampDecayStep = (ampSustainLevel - ampPeak) / v.ampDecayLeft;

    v.filterAttackLeft =
        frameCount(params_.getRealValue(param::kFilterAttack), kAttackDecayAddend, fs);
    v.filterAttackStep = 1.0f / v.filterAttackLeft;
    v.filterDecayLeft =
        frameCount(params_.getRealValue(param::kFilterDecay), kAttackDecayAddend, fs);
    const float filterSustainLevel =
        limitSustainLevel(velocityScale * params_.getRealValue(param::kFilterSustain));
    v.filterDecayStep = (filterSustainLevel - 1.0f) / v.filterDecayLeft;

    v.filterLevel = 0.0f;
    state().voices.store(slot, v);
}

void SynthEngine::noteOff(int note) {
    // A held slot of the note goes first, so a note played twice is released by two note-offs.
    int match = -1;
    for (int slot = 0; slot < kNumVoices; ++slot) {
        if (state().voices.note[slot] != static_cast<float>(note)) {
            continue;
        }
        if (state().voices.status[slot] == kVoiceHeld) {
            match = slot;
            break;
        }
        if (match < 0) {
            match = slot;
        }
    }
    if (match >= 0) {
        releaseSlot(match);
    }
}

void SynthEngine::releaseSlot(int slot) {
    const float fs = state().sampleRate;
    VoiceState v = state().voices.load(slot);
    v.status = kVoiceReleased;
    const float ampFrames =
        frameCount(params_.getRealValue(param::kRelease), Variant::kReleaseAddend, fs);
    const float filterFrames =
        frameCount(params_.getRealValue(param::kFilterRelease), Variant::kReleaseAddend, fs);
    const Variant::ReleaseFrom from = Variant::releaseFrom(params_, v);
    v.ampReleaseRate = releaseRate(from.amp, ampFrames);
    v.filterReleaseRate = releaseRate(from.filter, filterFrames);
    state().voices.store(slot, v);
}

void SynthEngine::releaseAllHeld() {
    for (int slot = 0; slot < kNumVoices; ++slot) {
        if (state().voices.status[slot] == kVoiceHeld) {
            releaseSlot(slot);
        }
    }
}

void SynthEngine::silenceAll() {
    VoicePool& p = state().voices;
    for (int slot = 0; slot < kNumVoices; ++slot) {
        if (p.status[slot] == kVoiceHeld) {
            p.status[slot] = kVoiceReleased;
        }
        p.output[slot] = 0.0f;
        p.ampLevel[slot] = 0.0f;
        p.filterLevel[slot] = 0.0f;
        p.ampReleaseRate[slot] = 0.0f;
        p.filterReleaseRate[slot] = 0.0f;
    }
    state().filter = {};
}

}  // namespace orvanta
