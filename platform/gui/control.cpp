// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/control.h"

#include "platform/gui/frame.h"

CControl::CControl(const CRect& size, CControlListener* listener, long tag)
    : CView(size), listener_(listener), tag_(tag) {}

void CControl::setValue(float value) {
    if (!(value > 0.0f)) {  // also catches not-a-number
        value = 0.0f;
    } else if (value > 1.0f) {
        value = 1.0f;
    }
    value_ = value;
}

bool CControl::isDirty() const {
    return dirty_ || value_ != drawnValue_;
}

void CControl::setDirty(bool dirty) {
    dirty_ = dirty;
    if (!dirty) {
        drawnValue_ = value_;
    }
}

void CControl::beginEdit() {
    if (frame_ != nullptr) {
        frame_->setFocusView(this);
        frame_->beginEdit(tag_);
    }
}

void CControl::endEdit() {
    if (frame_ != nullptr) {
        frame_->endEdit(tag_);
    }
}

void CControl::reportChange(float before) {
    if (value_ != before && listener_ != nullptr) {
        listener_->valueChanged(nullptr, this);
    }
}
