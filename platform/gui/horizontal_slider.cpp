// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/horizontal_slider.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"

// Turns mouse, wheel and key input into a value, and that value into a handle position. Presses
// and moves go through dragTo, which converts the pointer with pointerValue; wheel and arrow keys
// go through step. Both paths set the value and then pass the earlier one to reportChange. The
// drag flags live from onMouseDown until onMouseUp or removed, which close the edit that the press
// opened. The slider holds a reference to each bitmap it is given until its destructor.
CHorizontalSlider::CHorizontalSlider(const CRect& size, CControlListener* listener, long tag,
                                     CCoord minPos, CCoord maxPos, CBitmap* handle,
                                     CBitmap* background, CPoint offset, long /*style: kLeft*/)
    : CControl(size, listener, tag),
      handle_(handle),
      background_(background),
      offset_(offset),
      minPos_(minPos - size.left),
      rangeHandle_(maxPos - minPos) {
    if (handle_ != nullptr) {
        handle_->remember();
        widthOfHandle_ = handle_->getWidth();
        heightOfHandle_ = handle_->getHeight();
    }
    if (background_ != nullptr) {
        background_->remember();
    }
}

CHorizontalSlider::~CHorizontalSlider() {
    if (handle_ != nullptr) {
        handle_->forget();
    }
    if (background_ != nullptr) {
        background_->forget();
    }
}

CRect CHorizontalSlider::handleRect() const {
    // With the slider at left 10, minPos 15 and maxPos 115, minPos_ is 5 and rangeHandle_ 100, so
    // a value of 0.5 and no handle offset give 10 + 5 + 50 = 65. The cast drops any fraction of a
    // pixel.
    const CCoord left =
        size_.left + offsetHandle_.x + minPos_ + static_cast<CCoord>(value_ * rangeHandle_);
    const CCoord top = size_.top + offsetHandle_.y;
    return {left, top, left + widthOfHandle_, top + heightOfHandle_};
}

void CHorizontalSlider::draw(CDrawContext* context) {
    if (background_ != nullptr) {
        background_->draw(context, size_, offset_);
    }
    if (handle_ != nullptr) {
        handle_->drawTransparent(context, handleRect().intersected(size_));
    }
}

float CHorizontalSlider::pointerValue(CCoord x) const {
    // Without travel there is nothing to divide by, so the value stays as it is.
    if (rangeHandle_ <= 0) {
        return value_;
    }
    // The handle's centre follows the pointer.
    const CCoord centre = size_.left + minPos_ + widthOfHandle_ / 2 - 1;
    // In the handleRect example, a handle 20 wide has its centre at 24 for value 0, and a pointer
    // at 74 gives 0.5. Nothing is clamped here: a pointer left of 24 gives a negative result.
    return static_cast<float>(x - centre) / static_cast<float>(rangeHandle_);
}

void CHorizontalSlider::dragTo(CCoord x, CButtonState buttons) {
    const float before = value_;
    const float pointer = pointerValue(x);
    const bool fine = (buttons & kShift) != 0;
    if (fine != fineDrag_) {
        // Pressing or releasing Shift re-anchors the drag: the value goes on from where it
        // stands instead of jumping to the pointer.
        fineDrag_ = fine;
        anchored_ = true;
        anchorValue_ = value_;
        anchorPointer_ = pointer;
    }
    if (anchored_) {
        // Anchored at value 0.5 and pointer 0.5, a Shift drag to pointer 0.8 gives 0.5 + 0.3 / 10
        // = 0.53. Releasing Shift there anchors again at 0.53 and 0.8, so pointer 0.9 then gives
        // 0.63.
        setValue(anchorValue_ + (pointer - anchorPointer_) / (fine ? kFineDragSlowdown : 1.0f));
    } else {
        setValue(pointer);
    }
    reportChange(before);
}

bool CHorizontalSlider::onMouseDown(CPoint where, CButtonState buttons) {
    if (!mouseEnabled_ || (buttons & kLButton) == 0) {
        return false;
    }
    // The listener is asked before any edit begins; a nonzero answer claims the click and leaves
    // the value and drag state untouched.
    if ((buttons & (kShift | kControl | kAlt)) != 0 && listener_ != nullptr &&
        listener_->controlModifierClicked(nullptr, this, buttons) != 0) {
        return true;
    }
    if ((buttons & kControl) != 0) {
        beginEdit();
        const float before = value_;
        setValue(kDefaultValue);
        reportChange(before);
        endEdit();
        return false;  // no drag follows
    }
    beginEdit();
    dragging_ = true;
    // Clearing both flags makes a press with Shift already held count as a change in dragTo, so it
    // anchors at the current value and the handle does not jump.
    fineDrag_ = false;
    anchored_ = false;
    dragTo(where.x, buttons);
    return true;
}

void CHorizontalSlider::onMouseMoved(CPoint where, CButtonState buttons) {
    if (!dragging_) {
        return;
    }
    dragTo(where.x, buttons);
    if (frame_ != nullptr) {
        frame_->doIdleStuff();
    }
}

void CHorizontalSlider::onMouseUp(CPoint where, CButtonState buttons) {
    (void)where;
    (void)buttons;
    // A release without a drag, such as after a Ctrl click, must not end an edit that is already
    // closed.
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    endEdit();
}

void CHorizontalSlider::step(float amount) {
    beginEdit();
    const float before = value_;
    setValue(value_ + amount);
    reportChange(before);
    endEdit();
}

bool CHorizontalSlider::onWheel(CPoint where, float distance, CButtonState buttons) {
    (void)where;
    if (!mouseEnabled_) {
        return false;
    }
    const float increment = (buttons & kShift) != 0 ? kWheelIncrement / 10.0f : kWheelIncrement;
    step(distance * increment);
    return true;
}

bool CHorizontalSlider::onKeyDown(const KeyEvent& key) {
    // Keys are refused during a drag, since step would open and close its own edit inside the one
    // the drag holds open.
    if (!mouseEnabled_ || dragging_) {
        return false;
    }
    float direction = 0.0f;
    switch (key.virt) {
        case VirtualKey::Right:
        case VirtualKey::Up:
            direction = 1.0f;
            break;
        case VirtualKey::Left:
        case VirtualKey::Down:
            direction = -1.0f;
            break;
        default:
            return false;
    }
    const float increment =
        (key.modifiers & kShift) != 0 ? kWheelIncrement / 10.0f : kWheelIncrement;
    step(direction * increment);
    return true;
}

bool CHorizontalSlider::onKeyUp(const KeyEvent& key) {
    if (!mouseEnabled_) {
        return false;
    }
    switch (key.virt) {
        case VirtualKey::Right:
        case VirtualKey::Up:
        case VirtualKey::Left:
        case VirtualKey::Down:
            return true;  // the matching key-down was ours
        default:
            return false;
    }
}

void CHorizontalSlider::removed() {
    // A window closed during a drag still ends the host's edit gesture.
    if (dragging_) {
        dragging_ = false;
        endEdit();
    }
    CControl::removed();
}
