// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formats/vst2/vst_instrument_plugin.h"

#include <cstdint>
#include <new>

#include "formats/vst2/plugin_identity.h"
#include "formats/vst2/vst_editor.h"
#include "params/text_copy.h"

using namespace orvanta;

// Construction sends nothing to the host and announces no parameter value to anyone.
VstInstrumentPlugin::VstInstrumentPlugin(audioMasterCallback audioMaster,
                                         const ParamDesc (&rows)[kNumParams])
    : AudioEffectX(audioMaster, kNumPrograms, kNumParams), instrument(getSampleRate(), rows) {
    setNumInputs(kNumAudioInputs);
    setNumOutputs(kNumAudioOutputs);
    setUniqueID(kUniqueId);
    canProcessReplacing();
    isSynth();
    // programName has one character more than this limit, which leaves room for the terminating
    // null.
    copyText(programName, kDefaultProgramName, kVstMaxProgNameLen);
    // The editor does not exist yet at this point; parameterChanged checks for that, so the
    // listener can be set first.
    instrument.setChangeListener(this);
    // It registers itself with this plug-in, which owns it.
    new VstEditor(this, instrument.parameters());
}

// The base's destructor destroys the editor object.
VstInstrumentPlugin::~VstInstrumentPlugin() = default;

void VstInstrumentPlugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    // A host's ordinary call is a whole block, so it is rendered as a single part that also ends
    // the block.
    processReplacingPart(inputs, outputs, sampleFrames, true);
}

void VstInstrumentPlugin::processReplacingPart(float** inputs, float** outputs,
                                               VstInt32 sampleFrames, bool endsBlock) {
    (void)inputs;
    // The rate is passed on before each render, so a change made by the host reaches the
    // instrument at the next part without a separate notification.
    instrument.setSampleRate(getSampleRate());
    instrument.render(outputs, sampleFrames, endsBlock);
}

VstInt32 VstInstrumentPlugin::processEvents(VstEvents* events) {
    // Events may arrive before the first render at a new rate, so the instrument is given the rate
    // here too, before the batch is taken.
    instrument.setSampleRate(getSampleRate());
    if (events == nullptr) {
        return 0;
    }
    MidiBatch batch = instrument.midi();
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = events->events[i];
        // Null entries and events of other types are skipped one at a time, and the rest of the
        // list is still read.
        if (event == nullptr || event->type != kVstMidiType) {
            continue;
        }
        // The type check above is what permits this cast: only an event marked as MIDI has the
        // VstMidiEvent layout.
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        // midiData holds plain chars, which may be signed. The casts restore the byte: a note-on
        // status stored as -112 becomes 144, or 0x90.
        batch.add({midi->deltaFrames, static_cast<std::uint8_t>(midi->midiData[0]),
                   static_cast<std::uint8_t>(midi->midiData[1]),
                   static_cast<std::uint8_t>(midi->midiData[2])});
    }
    // Flushed once, after the whole list has been added, not after each event.
    batch.flush();
    return 0;
}

// Nothing here updates the editor; that is left to parameterChanged, which this object receives as
// the instrument's change listener.
void VstInstrumentPlugin::setParameter(VstInt32 index, float value) {
    instrument.parameters().setParameter(index, value);
}

float VstInstrumentPlugin::getParameter(VstInt32 index) {
    return instrument.parameters().getParameter(index);
}

void VstInstrumentPlugin::getParameterLabel(VstInt32 index, char* label) {
    instrument.parameters().getParameterLabel(index, label);
}

// Unlike the name and the label, this text is made with the sample rate, so one fetched earlier
// may no longer hold after the host changes the rate.
void VstInstrumentPlugin::getParameterDisplay(VstInt32 index, char* text) {
    instrument.parameters().getParameterDisplay(index, text, getSampleRate());
}

void VstInstrumentPlugin::getParameterName(VstInt32 index, char* text) {
    instrument.parameters().getParameterName(index, text);
}

void VstInstrumentPlugin::setProgramName(char* name) {
    copyText(programName, name, kVstMaxProgNameLen);
}

void VstInstrumentPlugin::getProgramName(char* name) {
    copyText(name, programName, kVstMaxProgNameLen);
}

bool VstInstrumentPlugin::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
    (void)category;
    // There is one program, so index 0 is the only valid one; for any other, negative ones
    // included, text is left untouched.
    if (index != 0) {
        return false;
    }
    copyText(text, programName, kVstMaxProgNameLen);
    return true;
}

bool VstInstrumentPlugin::getEffectName(char* name) {
    copyText(name, kEffectName, kVstMaxEffectNameLen);
    return true;
}

bool VstInstrumentPlugin::getVendorString(char* text) {
    copyText(text, kVendorName, kVstMaxVendorStrLen);
    return true;
}

bool VstInstrumentPlugin::getProductString(char* text) {
    copyText(text, kProductName, kVstMaxProductStrLen);
    return true;
}

VstInt32 VstInstrumentPlugin::getVendorVersion() {
    return kVendorVersion;
}

void VstInstrumentPlugin::parameterChanged(int index, float normalizedValue) {
    // The editor is null until the constructor's last step, and a change reported before then is
    // not shown.
    if (editor != nullptr) {
        editor->setParameter(index, normalizedValue);
    }
}

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    // Nothing may escape into the host, not even a failed allocation.
    try {
        return new VstInstrumentPlugin(audioMaster);
    } catch (...) {
        // createPlugin passes this null on, so the host gets no plug-in record.
        return nullptr;
    }
}
