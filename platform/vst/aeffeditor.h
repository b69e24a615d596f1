// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor base: what the dispatcher asks of a plug-in's editor window. A derived editor
// registers itself with its plug-in when constructed; the plug-in then owns and destroys it.
#pragma once

#include "platform/vst/vst_abi.h"

class AudioEffect;

class AEffEditor {
  public:
    // Registers this editor with effect (which then owns it) when effect is not null.
    explicit AEffEditor(AudioEffect* effect);
    virtual ~AEffEditor();

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // Stores a pointer to the editor's rectangle in *rect; the rectangle stays owned by the editor.
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    // parentWindow is the host's window (an X11 Window id on Linux, an HWND on Windows).
    virtual bool open(void* parentWindow) {
        systemWindow = parentWindow;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual void idle() {}
    virtual bool isOpen() { return systemWindow != nullptr; }

    // Keys the host forwards while the window has focus; 1 when the key was used.
    virtual VstInt32 onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) {
        (void)character;
        (void)virtualKey;
        (void)modifiers;
        return 0;
    }
    virtual VstInt32 onKeyUp(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) {
        (void)character;
        (void)virtualKey;
        (void)modifiers;
        return 0;
    }

    // Told of every accepted parameter change, on whichever thread made it.
    virtual void setParameter(VstInt32 index, float value) {
        (void)index;
        (void)value;
    }

  protected:
    AudioEffect* effect = nullptr;
    void* systemWindow = nullptr;
};
