// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The plug-in class: one object is one instance of the instrument in the host. It answers the
// host's program, identity and parameter requests and hands MIDI and audio to its engine.
#pragma once

#include "engine/synth_engine.h"
#include "params/param_desc.h"
#include "params/param_table.h"
#include "params/variant_params.h"
#include "platform/vst/audio_effect.h"

class CVSTTemplate : public AudioEffectX, private orvanta::ParamChangeListener {
  public:
    // rows is the constant parameter table; tests pass tables of their own.
    explicit CVSTTemplate(
        audioMasterCallback audioMaster,
        const orvanta::ParamDesc (&rows)[orvanta::kNumParams] = orvanta::kVariantParams);
    ~CVSTTemplate() override;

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

    const orvanta::ParamTable& parameters() const { return paramTable; }
    const orvanta::SynthEngine& synthEngine() const { return engine; }

  private:
    void parameterChanged(int index, float normalizedValue) override;

    char programName[kVstMaxProgNameLen + 1] = {};
    orvanta::ParamTable paramTable;
    orvanta::SynthEngine engine;
};

// The factory the entry point calls: a new plug-in object, or null if none could be made.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
