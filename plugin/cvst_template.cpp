// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "plugin/cvst_template.h"

#include <cstdint>
#include <new>

#include "engine/midi_batch.h"
#include "params/text_copy.h"
#include "plugin/plugin_identity.h"
#include "plugin/vst_editor.h"

using namespace orvanta;

// Construction sends nothing to the host and announces no parameter value to anyone.
CVSTTemplate::CVSTTemplate(audioMasterCallback audioMaster, const ParamDesc (&rows)[kNumParams])
    : AudioEffectX(audioMaster, kNumPrograms, kNumParams), paramTable(rows), engine(paramTable) {
    setNumInputs(kNumAudioInputs);
    setNumOutputs(kNumAudioOutputs);
    setUniqueID(kUniqueId);
    canProcessReplacing();
    isSynth();
    copyText(programName, kDefaultProgramName, kVstMaxProgNameLen);
    paramTable.setListener(this);
    new VstEditor(this, paramTable);  // it registers itself with this plug-in, which owns it
    // The rate is still the base's initial 44100 unless it has been set; later changes reach the
    // engine through the setSampleRate calls below.
    engine.resetEngine(getSampleRate());
}

// The base's destructor destroys the editor object.
CVSTTemplate::~CVSTTemplate() = default;

// A whole block is its own last part, hence true. The base class forwards the other way, from
// processReplacingPart to this method, so removing the override below would make the two call each
// other without end.
void CVSTTemplate::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    processReplacingPart(inputs, outputs, sampleFrames, true);
}

void CVSTTemplate::processReplacingPart(float** inputs, float** outputs, VstInt32 sampleFrames,
                                        bool endsBlock) {
    (void)inputs;
    // Fetched for every part, so a rate the host has set since the last one applies before
    // rendering.
    engine.setSampleRate(getSampleRate());
    engine.processReplacing(outputs, sampleFrames, endsBlock);
}

VstInt32 CVSTTemplate::processEvents(VstEvents* events) {
    // Done before the events are queued, and even for a null list, so the engine handles them at
    // the current rate.
    engine.setSampleRate(getSampleRate());
    if (events == nullptr) {
        return 0;
    }
    MidiBatch batch(engine);
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = events->events[i];
        // The type must be tested before the cast below; null entries and other kinds, such as
        // system exclusive, are skipped.
        if (event == nullptr || event->type != kVstMidiType) {
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        // The casts undo a signed char: -112 becomes 144, the note-on status 0x90.
        batch.add({midi->deltaFrames, static_cast<std::uint8_t>(midi->midiData[0]),
                   static_cast<std::uint8_t>(midi->midiData[1]),
                   static_cast<std::uint8_t>(midi->midiData[2])});
    }
    // Hands over what the batch still holds once the list ends.
    batch.flush();
    return 0;
}

void CVSTTemplate::setParameter(VstInt32 index, float value) {
    paramTable.setParameter(index, value);
}

float CVSTTemplate::getParameter(VstInt32 index) {
    return paramTable.getParameter(index);
}

void CVSTTemplate::getParameterLabel(VstInt32 index, char* label) {
    paramTable.getParameterLabel(index, label);
}

void CVSTTemplate::getParameterDisplay(VstInt32 index, char* text) {
    paramTable.getParameterDisplay(index, text, getSampleRate());
}

void CVSTTemplate::getParameterName(VstInt32 index, char* text) {
    paramTable.getParameterName(index, text);
}

// There is a single program, so this one name also serves getProgramName and
// getProgramNameIndexed.
void CVSTTemplate::setProgramName(char* name) {
    copyText(programName, name, kVstMaxProgNameLen);
}

void CVSTTemplate::getProgramName(char* name) {
    copyText(name, programName, kVstMaxProgNameLen);
}

bool CVSTTemplate::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
    (void)category;
    // With kNumPrograms at 1 only index 0 exists; for others the buffer stays untouched.
    if (index != 0) {
        return false;
    }
    copyText(text, programName, kVstMaxProgNameLen);
    return true;
}

bool CVSTTemplate::getEffectName(char* name) {
    copyText(name, kEffectName, kVstMaxEffectNameLen);
    return true;
}

bool CVSTTemplate::getVendorString(char* text) {
    copyText(text, kVendorName, kVstMaxVendorStrLen);
    return true;
}

bool CVSTTemplate::getProductString(char* text) {
    copyText(text, kProductName, kVstMaxProductStrLen);
    return true;
}

VstInt32 CVSTTemplate::getVendorVersion() {
    return kVendorVersion;
}

// The null test matters because the constructor registers this listener before it creates the
// editor.
void CVSTTemplate::parameterChanged(int index, float normalizedValue) {
    if (editor != nullptr) {
        editor->setParameter(index, normalizedValue);
    }
}

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    // Nothing may escape into the host, not even a failed allocation.
    try {
        // The caller receives a bare pointer; on any exception it gets null, which VSTPluginMain
        // passes on to the host.
        return new CVSTTemplate(audioMaster);
    } catch (...) {
        return nullptr;
    }
}
