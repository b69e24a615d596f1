// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A view with a value from 0 to 1, a tag that identifies it to its listener, and the edit
// gestures a host records as automation (beginEdit, the value changes, endEdit).
#pragma once

#include "platform/gui/view.h"

class CControl;

class CControlListener {
  public:
    // The user changed the control's value.
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
    // A click with modifier keys; a non-zero answer means the listener took it.
    virtual long controlModifierClicked(CDrawContext* context, CControl* control,
                                        CButtonState button) {
        (void)context;
        (void)control;
        (void)button;
        return 0;
    }

  protected:
    ~CControlListener() = default;
};

class CControl : public CView {
  public:
    CControl(const CRect& size, CControlListener* listener, long tag);

    // Clamped to 0..1; not-a-number becomes 0.
    virtual void setValue(float value);
    float getValue() const { return value_; }
    long getTag() const { return tag_; }

    // A control also counts as dirty while its value differs from the one it last drew.
    bool isDirty() const override;
    void setDirty(bool dirty = true) override;

    // Bracket a user gesture; beginEdit also gives this control the keyboard focus.
    void beginEdit();
    void endEdit();

  protected:
    // Tells the listener when the value differs from before.
    void reportChange(float before);

    CControlListener* listener_;
    long tag_;
    float value_ = 0.0f;
    float drawnValue_ = 0.0f;
    // The value a reset click sets, and the change of one wheel notch or arrow key.
    static constexpr float kDefaultValue = 0.5f;
    static constexpr float kWheelIncrement = 0.1f;
};
