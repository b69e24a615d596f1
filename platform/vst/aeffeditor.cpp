// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/vst/aeffeditor.h"

#include "platform/vst/audio_effect.h"

AEffEditor::AEffEditor(AudioEffect* effect) : effect(effect) {
    if (effect != nullptr) {
        effect->setEditor(this);
    }
}

AEffEditor::~AEffEditor() {
    // An editor destroyed by anyone but its plug-in must not leave the plug-in pointing at it.
    if (effect != nullptr && effect->getEditor() == this) {
        effect->setEditor(nullptr);
    }
}
