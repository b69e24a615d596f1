// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The instrument's editor as a VST plug-in shows it: the host's editor requests reach the
// window, and the window's parameter contract is answered through the plug-in's VST base (its
// names, values and texts, setParameterAutomated and the begin/end-edit messages to the host).
#pragma once

#include "editor/ceditor.h"
#include "editor/edited_parameters.h"
#include "params/param_table.h"
#include "platform/vst/aeffeditor.h"

class AudioEffectX;

class VstEditor : public AEffEditor, private orvanta::EditedParameters {
  public:
    // Registers itself with effect, which then owns it. Both effect and table outlive it.
    VstEditor(AudioEffectX* effect, const orvanta::ParamTable& table);

    bool getRect(ERect** rect) override;
    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    bool isOpen() override { return window.isOpen(); }
    VstInt32 onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) override;
    VstInt32 onKeyUp(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) override;
    void setParameter(VstInt32 index, float value) override { window.setParameter(index, value); }

    CEditor& editor() { return window; }

  private:
    float value(int index) const override;
    void name(int index, char* text) const override;
    void display(int index, char* text) const override;
    void label(int index, char* text) const override;
    bool isReadOnly(int index) const override { return table.isReadOnly(index); }
    void beginEdit(int index) override;
    void performEdit(int index, float value) override;
    void endEdit(int index) override;
    void hostIdle() override;
    void useScale(void* parentWindow);

    AudioEffectX& plugin;
    const orvanta::ParamTable& table;
    ERect rect{};
    bool scaleChosen = false;
    CEditor window;
};
