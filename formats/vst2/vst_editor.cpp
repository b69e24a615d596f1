// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formats/vst2/vst_editor.h"

#include "platform/vst/audio_effect.h"

namespace {

// A key as the host passes it on (VKEY_* and MODIFIER_* codes), as the toolkit knows it.
KeyEvent keyEventOf(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) {
    KeyEvent key;
    // The character is kept whatever the virtual key is, so a plain character key still reaches
    // the window although the switch leaves key.virt as KeyEvent set it.
    key.character = character;
    switch (virtualKey) {
        case VKEY_BACK:
            key.virt = VirtualKey::Back;
            break;
        case VKEY_TAB:
            key.virt = VirtualKey::Tab;
            break;
        case VKEY_RETURN:
            key.virt = VirtualKey::Return;
            break;
        case VKEY_ESCAPE:
            key.virt = VirtualKey::Escape;
            break;
        case VKEY_SPACE:
            key.virt = VirtualKey::Space;
            break;
        case VKEY_END:
            key.virt = VirtualKey::End;
            break;
        case VKEY_HOME:
            key.virt = VirtualKey::Home;
            break;
        case VKEY_LEFT:
            key.virt = VirtualKey::Left;
            break;
        case VKEY_UP:
            key.virt = VirtualKey::Up;
            break;
        case VKEY_RIGHT:
            key.virt = VirtualKey::Right;
            break;
        case VKEY_DOWN:
            key.virt = VirtualKey::Down;
            break;
        case VKEY_PAGEUP:
            key.virt = VirtualKey::PageUp;
            break;
        case VKEY_PAGEDOWN:
            key.virt = VirtualKey::PageDown;
            break;
        default:
            break;  // a character key, or one no control answers
    }
    // The host's modifier bits are tested one by one because they combine: Shift with Control
    // gives kShift | kControl. Bits other than these three are dropped.
    if ((modifiers & MODIFIER_SHIFT) != 0) {
        key.modifiers |= kShift;
    }
    if ((modifiers & MODIFIER_CONTROL) != 0) {
        key.modifiers |= kControl;
    }
    if ((modifiers & MODIFIER_ALTERNATE) != 0) {
        key.modifiers |= kAlt;
    }
    return key;
}

}  // namespace

// The window is the last member, so plugin, table, rect and scaleChosen are ready before it
// receives the reference to this object, and it is also the first to be destroyed.
VstEditor::VstEditor(AudioEffectX* effect, const orvanta::ParamTable& table)
    : AEffEditor(effect), plugin(*effect), table(table), window(*this) {}

// The scale is chosen when the host first asks for the size, and again for the host's window
// at each open (on Windows its DPI may differ from the screen's).
void VstEditor::useScale(void* parentWindow) {
    window.setScale(orvanta::gui::chooseScale(0.0, parentWindow));
    // Width and height are read only after setScale, so they are those of the new scale. The
    // rectangle's left and top stay 0 from its initialiser, which makes right and bottom the size
    // itself.
    rect.right = static_cast<VstInt16>(window.width());
    rect.bottom = static_cast<VstInt16>(window.height());
    scaleChosen = true;
}

// The host receives a pointer to the member rect, not a copy, so it must not use it after the
// editor is gone, and a later useScale changes what it points at.
bool VstEditor::getRect(ERect** rectangle) {
    if (rectangle == nullptr) {
        return false;
    }
    // With no parent window known yet, the first request picks a scale without one. Later requests
    // keep the scale until open chooses again.
    if (!scaleChosen) {
        useScale(nullptr);
    }
    *rectangle = &rect;
    return true;
}

bool VstEditor::open(void* parentWindow) {
    AEffEditor::open(parentWindow);
    // This must precede window.open, so that the window opens at the scale chosen for this parent.
    useScale(parentWindow);
    return window.open(parentWindow);
}

void VstEditor::close() {
    // Closing mirrors open: the window goes first, then the base is told.
    window.close();
    AEffEditor::close();
}

void VstEditor::idle() {
    window.idle();
}

VstInt32 VstEditor::onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) {
    return window.onKeyDown(keyEventOf(character, virtualKey, modifiers)) ? 1 : 0;
}

VstInt32 VstEditor::onKeyUp(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) {
    return window.onKeyUp(keyEventOf(character, virtualKey, modifiers)) ? 1 : 0;
}

float VstEditor::value(int index) const {
    return plugin.getParameter(index);
}

void VstEditor::name(int index, char* text) const {
    plugin.getParameterName(index, text);
}

// Asked of the plug-in rather than of the table, because the plug-in adds the current sample rate
// to the request.
void VstEditor::display(int index, char* text) const {
    plugin.getParameterDisplay(index, text);
}

void VstEditor::label(int index, char* text) const {
    plugin.getParameterLabel(index, text);
}

void VstEditor::beginEdit(int index) {
    plugin.beginEdit(index);
}

// The edit takes the automated setter, not plain setParameter, so that the host learns of the new
// value as well.
void VstEditor::performEdit(int index, float value) {
    plugin.setParameterAutomated(index, value);
}

void VstEditor::endEdit(int index) {
    plugin.endEdit(index);
}

void VstEditor::hostIdle() {
    plugin.masterIdle();
}
