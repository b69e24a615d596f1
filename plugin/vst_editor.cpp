// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "plugin/vst_editor.h"

#include "platform/vst/audio_effect.h"

// Connects the host's editor calls to the window and the window's questions and edits to the
// plug-in. The window gets a reference to this object, and values and texts are fetched from the
// plug-in at each call, so no copy here can go stale. The size in rect is taken once, at
// construction.
VstEditor::VstEditor(AudioEffectX* effect, const orvanta::ParamTable& table)
    : AEffEditor(effect), plugin(*effect), table(table), window(*this) {
    rect.right = static_cast<VstInt16>(window.width());
    rect.bottom = static_cast<VstInt16>(window.height());
}

// Hands out a pointer to the member, not a copy, so it is valid only while this editor lives.
bool VstEditor::getRect(ERect** rectangle) {
    if (rectangle == nullptr) {
        return false;
    }
    *rectangle = &rect;
    return true;
}

bool VstEditor::open(void* parentWindow) {
    AEffEditor::open(parentWindow);
    return window.open(parentWindow);
}

void VstEditor::close() {
    window.close();
    AEffEditor::close();
}

void VstEditor::idle() {
    window.idle();
}

VstInt32 VstEditor::onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) {
    return window.onKeyDown({character, virtualKey, modifiers}) ? 1 : 0;
}

VstInt32 VstEditor::onKeyUp(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) {
    return window.onKeyUp({character, virtualKey, modifiers}) ? 1 : 0;
}

float VstEditor::value(int index) const {
    return plugin.getParameter(index);
}

void VstEditor::name(int index, char* text) const {
    plugin.getParameterName(index, text);
}

void VstEditor::display(int index, char* text) const {
    plugin.getParameterDisplay(index, text);
}

void VstEditor::label(int index, char* text) const {
    plugin.getParameterLabel(index, text);
}

void VstEditor::beginEdit(int index) {
    plugin.beginEdit(index);
}

void VstEditor::performEdit(int index, float value) {
    // Sets the value and also tells the host, which plain setParameter would not do.
    plugin.setParameterAutomated(index, value);
}

void VstEditor::endEdit(int index) {
    plugin.endEdit(index);
}

void VstEditor::hostIdle() {
    plugin.masterIdle();
}
