// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/vst/audio_effect.h"

#include <algorithm>

#include "params/text_copy.h"
#include "params/text_format.h"

namespace {

// Joins the host's C view of a plug-in, the AEffect struct, to the C++ object behind it. The
// constructor fills cEffect with the functions below and stores the object's own address in it;
// each function gets the object back from there and forwards the call. AudioEffectX::dispatcher
// answers the opcodes it knows and hands the others down to AudioEffect::dispatcher. Calls in the
// other direction, from plug-in to host, go through callMaster. The plug-in owns its editor, and
// effClose ends the life of both.
AudioEffect* objectOf(AEffect* effect) {
    return static_cast<AudioEffect*>(effect->object);
}

VstIntPtr dispatchEffClass(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                           void* ptr, float opt) {
    return objectOf(effect)->dispatcher(opcode, index, value, ptr, opt);
}

void processClass(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames) {
    objectOf(effect)->process(inputs, outputs, sampleFrames);
}

void processReplacingClass(AEffect* effect, float** inputs, float** outputs,
                           VstInt32 sampleFrames) {
    objectOf(effect)->processReplacing(inputs, outputs, sampleFrames);
}

void processDoubleReplacingClass(AEffect* effect, double** inputs, double** outputs,
                                 VstInt32 sampleFrames) {
    objectOf(effect)->processDoubleReplacing(inputs, outputs, sampleFrames);
}

void setParameterClass(AEffect* effect, VstInt32 index, float value) {
    objectOf(effect)->setParameter(index, value);
}

float getParameterClass(AEffect* effect, VstInt32 index) {
    return objectOf(effect)->getParameter(index);
}

// Opcodes whose ptr argument the plug-in reads or writes: a null ptr is answered with 0.
bool usesPointer(VstInt32 opcode) {
    // effEditOpen and effVendorSpecific pass ptr on too but are not listed, so their receivers can
    // get null.
    switch (opcode) {
        case effSetProgramName:
        case effGetProgramName:
        case effGetParamLabel:
        case effGetParamDisplay:
        case effGetParamName:
        case effEditGetRect:
        case effGetChunk:
        case effSetChunk:
        case effProcessEvents:
        case effString2Parameter:
        case effGetProgramNameIndexed:
        case effGetEffectName:
        case effGetVendorString:
        case effGetProductString:
        case effCanDo:
            return true;
        default:
            return false;
    }
}

// The modifier bits of the editor key opcodes come as a float; NaN, infinities and values no
// int holds count as no modifier instead of reaching an undefined conversion.
VstInt32 modifiersOf(float opt) {
    // Written as a negation because comparisons with NaN are false, which sends NaN to the 0
    // branch. The upper bound is 2^31 itself, excluded; the next float below it, 2147483520, still
    // fits an int.
    if (!(opt > -2147483648.0f && opt < 2147483648.0f)) {
        return 0;
    }
    return static_cast<VstInt32>(opt);
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffClass;
    cEffect.process = processClass;
    cEffect.setParameter = setParameterClass;
    cEffect.getParameter = getParameterClass;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 2;
    cEffect.numOutputs = 2;
    // A plain assignment that sets the starting flags; setFlag changes single bits afterwards.
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    // objectOf depends on this pointer, so it must be in place before the host calls any of the
    // functions.
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingClass;
    // Stays null until canDoubleReplacing(true) installs the function.
    cEffect.processDoubleReplacing = nullptr;
}

AudioEffect::~AudioEffect() {
    // The member is cleared before the delete because the editor's destructor checks whether the
    // plug-in still points at it, and would otherwise call back into setEditor during this
    // destruction.
    AEffEditor* owned = editor;
    editor = nullptr;
    delete owned;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
    // Checked before the switch, so the cases below can use ptr and text without testing them
    // again.
    if (ptr == nullptr && usesPointer(opcode)) {
        return 0;
    }
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effOpen:
            open();
            return 0;
        case effClose:
            close();
            // The object, and the AEffect inside it, is gone after this. Nothing may touch a
            // member from here on, so the result is a constant.
            delete this;
            return 1;
        case effSetProgram:
            // Tested at full width before the cast, so a large value cannot wrap into a valid
            // program. With 16 programs, 0 to 15 are accepted and 16 is ignored.
            if (value >= 0 && value < numPrograms) {
                setProgram(static_cast<VstInt32>(value));
            }
            return 0;
        case effGetProgram:
            return getProgram();
        case effSetProgramName:
            setProgramName(text);
            return 0;
        case effGetProgramName:
            getProgramName(text);
            return 0;
        case effGetParamLabel:
            getParameterLabel(index, text);
            return 0;
        case effGetParamDisplay:
            getParameterDisplay(index, text);
            return 0;
        case effGetParamName:
            getParameterName(index, text);
            return 0;
        case effSetSampleRate:
            setSampleRate(opt);
            return 0;
        case effSetBlockSize:
            setBlockSize(static_cast<VstInt32>(value));
            return 0;
        case effMainsChanged:
            if (value == 0) {
                suspend();
            } else {
                resume();
            }
            return 0;
        case effEditGetRect:
            // Without an editor the answer is 0 and the host's rectangle pointer is left
            // unwritten.
            return editor != nullptr && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        case effEditOpen:
            return editor != nullptr && editor->open(ptr) ? 1 : 0;
        case effEditClose:
            if (editor != nullptr) {
                editor->close();
            }
            return 0;
        case effEditIdle:
            if (editor != nullptr) {
                editor->idle();
            }
            return 0;
        case effGetChunk:
            return getChunk(static_cast<void**>(ptr), index != 0);
        case effSetChunk:
            return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
        default:
            return 0;
    }
}

// Adds the plug-in's sound to what the output buffers already hold. The replacing path renders
// into accumulateScratch, and the result is summed from there in pieces of at most
// kAccumulateFrames. If that were 256, a call for 600 frames would run as 256, 256 and 88.
void AudioEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    const VstInt32 outputCount = cEffect.numOutputs;
    const VstInt32 inputCount = cEffect.numInputs;
    // The pointer arrays and the scratch have a fixed number of channels, so larger counts must
    // stop here before they are indexed.
    if (outputs == nullptr || sampleFrames <= 0 || outputCount > kAccumulateChannels ||
        inputCount > kAccumulateChannels) {
        return;
    }
    float* chunkInputs[kAccumulateChannels] = {};
    float* chunkOutputs[kAccumulateChannels] = {};
    for (VstInt32 done = 0; done < sampleFrames;) {
        const VstInt32 frames = std::min<VstInt32>(kAccumulateFrames, sampleFrames - done);
        for (VstInt32 c = 0; c < inputCount; ++c) {
            // A null channel stays null. Adding done to it would make a pointer that looks valid.
            chunkInputs[c] = inputs != nullptr && inputs[c] != nullptr ? inputs[c] + done : nullptr;
        }
        for (VstInt32 c = 0; c < outputCount; ++c) {
            // Set anew for each piece, always to the start of the scratch; only the host's buffers
            // advance by done.
            chunkOutputs[c] = accumulateScratch[c];
        }
        // The last argument is true only for the piece that completes the block: in the 600-frame
        // example, when 512 + 88 equals 600.
        processReplacingPart(inputs != nullptr ? chunkInputs : nullptr, chunkOutputs, frames,
                             done + frames == sampleFrames);
        for (VstInt32 c = 0; c < outputCount; ++c) {
            float* out = outputs[c];
            // A channel the host left out is still rendered into the scratch, but its sum is
            // skipped.
            if (out == nullptr) {
                continue;
            }
            for (VstInt32 i = 0; i < frames; ++i) {
                out[done + i] += accumulateScratch[c][i];
            }
        }
        done += frames;
    }
}

// The plug-in takes the value before the host is told, so a host that reads the parameter back
// during the callback finds the new one.
void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    setParameter(index, value);
    callMaster(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::getProgramName(char* name) {
    orvanta::copyText(name, "", kVstMaxProgNameLen);
}

void AudioEffect::getParameterLabel(VstInt32 index, char* label) {
    (void)index;
    orvanta::copyText(label, "", kVstMaxParamStrLen);
}

void AudioEffect::getParameterDisplay(VstInt32 index, char* text) {
    (void)index;
    orvanta::copyText(text, "", kVstMaxParamStrLen);
}

void AudioEffect::getParameterName(VstInt32 index, char* text) {
    (void)index;
    orvanta::copyText(text, "", kVstMaxParamStrLen);
}

// Flag and function pointer change together, so a host that sees the flag finds a function to
// call.
void AudioEffect::canDoubleReplacing(bool state) {
    setFlag(effFlagsCanDoubleReplacing, state);
    cEffect.processDoubleReplacing = state ? processDoubleReplacingClass : nullptr;
}

// The editor held before is not deleted here. The editor's own destructor calls this with null, so
// deleting would destroy it twice.
void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

VstInt32 AudioEffect::getMasterVersion() {
    return static_cast<VstInt32>(callMaster(audioMasterVersion));
}

void AudioEffect::masterIdle() {
    callMaster(audioMasterIdle);
}

void AudioEffect::dB2string(float value, char* text, VstInt32 maxLen) {
    orvanta::dB2string(value, text, maxLen);
}

void AudioEffect::Hz2string(float samples, char* text, VstInt32 maxLen) {
    // The sample rate is read at each call, so the text follows a later change of rate.
    orvanta::Hz2string(samples, text, maxLen, getSampleRate());
}

void AudioEffect::ms2string(float samples, char* text, VstInt32 maxLen) {
    orvanta::ms2string(samples, text, maxLen, getSampleRate());
}

void AudioEffect::float2string(float value, char* text, VstInt32 maxLen) {
    orvanta::float2string(value, text, maxLen);
}

void AudioEffect::int2string(VstInt32 value, char* text, VstInt32 maxLen) {
    orvanta::int2string(value, text, maxLen);
}

// Every call to the host in this code goes through here. Without a host callback the answer is 0,
// so getMasterVersion gives 0 and beginEdit gives false.
VstIntPtr AudioEffect::callMaster(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
    if (audioMaster == nullptr) {
        return 0;
    }
    return audioMaster(&cEffect, opcode, index, value, ptr, opt);
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
    // Repeated from the base because the cases below use ptr before the base dispatcher would see
    // it.
    if (ptr == nullptr && usesPointer(opcode)) {
        return 0;
    }
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effProcessEvents:
            return processEvents(static_cast<VstEvents*>(ptr));
        case effCanBeAutomated:
            return canParameterBeAutomated(index) ? 1 : 0;
        case effString2Parameter:
            return string2parameter(index, text) ? 1 : 0;
        case effGetProgramNameIndexed:
            // value supplies the first argument and index the second, the reverse of their order
            // in the opcode; the two are easy to swap by mistake.
            return getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
        case effGetPlugCategory:
            return getPlugCategory();
        case effSetBlockSizeAndSampleRate:
            // One opcode carries both settings: the block size in value and the sample rate in
            // opt.
            setBlockSize(static_cast<VstInt32>(value));
            setSampleRate(opt);
            return 0;
        case effSetBypass:
            return setBypass(value != 0) ? 1 : 0;
        case effGetEffectName:
            return getEffectName(text) ? 1 : 0;
        case effGetVendorString:
            return getVendorString(text) ? 1 : 0;
        case effGetProductString:
            return getProductString(text) ? 1 : 0;
        case effGetVendorVersion:
            return getVendorVersion();
        case effVendorSpecific:
            return vendorSpecific(index, value, ptr, opt);
        case effCanDo:
            return canDo(text);
        case effGetTailSize:
            return getGetTailSize();
        case effGetVstVersion:
            return getVstVersion();
        case effEditKeyDown:
            // The character comes in index, the virtual key in value and the modifiers in opt.
            // Without an editor the key counts as not used.
            return editor != nullptr
                       ? editor->onKeyDown(index, static_cast<VstInt32>(value), modifiersOf(opt))
                       : 0;
        case effEditKeyUp:
            return editor != nullptr
                       ? editor->onKeyUp(index, static_cast<VstInt32>(value), modifiersOf(opt))
                       : 0;
        case effStartProcess:
            return startProcess();
        case effStopProcess:
            return stopProcess();
        case effSetProcessPrecision:
            return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
        default:
            // The qualified name calls the base version directly; an unqualified call would come
            // back here without end.
            return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

VstInt32 AudioEffectX::getPlugCategory() {
    // Read from the flags at each call, so the answer follows the synth flag as it stands.
    return (cEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

void AudioEffectX::wantEvents(VstInt32 filter) {
    // The filter travels in the value argument; index is unused and stays 0.
    callMaster(audioMasterWantMidi, 0, filter);
}

// Goes before a run of setParameterAutomated calls for the same index, with endEdit after it, so
// that the host can treat them as one gesture.
bool AudioEffectX::beginEdit(VstInt32 index) {
    return callMaster(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(VstInt32 index) {
    return callMaster(audioMasterEndEdit, index) != 0;
}
