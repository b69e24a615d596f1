// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The VST 2.4 plug-in: one object is one instance of the instrument in the host. It translates
// the host's program, identity, parameter, MIDI and audio calls into the instrument object's.
#pragma once

#include "instrument/instrument.h"
#include "params/param_desc.h"
#include "params/param_table.h"
#include "params/variant_params.h"
#include "platform/vst/audio_effect.h"

class VstInstrumentPlugin : public AudioEffectX, private orvanta::ParamChangeListener {
  public:
    // rows is the constant parameter table; tests pass tables of their own.
    explicit VstInstrumentPlugin(
        audioMasterCallback audioMaster,
        const orvanta::ParamDesc (&rows)[orvanta::kNumParams] = orvanta::kVariantParams);
    ~VstInstrumentPlugin() override;

    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacingPart(float** inputs, float** outputs, VstInt32 sampleFrames,
                              bool endsBlock) override;
    VstInt32 processEvents(VstEvents* events) override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;

    VstInt32 getProgram() override { return 0; }
    void setProgram(VstInt32 program) override { (void)program; }
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;

    // The instrument has no soft bypass: a host that wants one must bypass it itself.
    bool setBypass(bool onOff) override {
        (void)onOff;
        return false;
    }

    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;

    const orvanta::ParamTable& parameters() const { return instrument.parameters(); }
    const orvanta::SynthEngine& synthEngine() const { return instrument.engine(); }

  private:
    // Shows the change in the editor.
    void parameterChanged(int index, float normalizedValue) override;

    char programName[kVstMaxProgNameLen + 1] = {};
    orvanta::Instrument instrument;
};

// The name the tests and older code know the class by.
using CVSTTemplate = VstInstrumentPlugin;

// The factory the entry point calls: a new plug-in object, or null if none could be made.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
