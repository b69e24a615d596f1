// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A horizontal slider: a track bitmap with a handle bitmap drawn over it (white handle pixels
// transparent). The handle's left edge travels from the minimum to the maximum position.
//
// Input: a left-button press starts a drag in which the handle's centre follows the pointer
// (Shift: a tenth of the movement, and a change of Shift lets the value go on from where it
// stands); Ctrl with the left button jumps to the default value; a
// wheel notch adds the wheel increment (a tenth of it with Shift); the arrow keys step the
// focused slider the same way. Each gesture is bracketed by beginEdit and endEdit.
#pragma once

#include "platform/gui/control.h"

class CBitmap;

class CHorizontalSlider : public CControl {
  public:
    // minPos and maxPos are the handle's extreme left edges in window coordinates; offset is
    // where drawing starts inside the track bitmap. style: kLeft, the minimum on the left.
    CHorizontalSlider(const CRect& size, CControlListener* listener, long tag, CCoord minPos,
                      CCoord maxPos, CBitmap* handle, CBitmap* background, CPoint offset = {},
                      long style = kLeft);
    ~CHorizontalSlider() override;

    // Where the handle is drawn relative to the slider's top left, besides its travel.
    void setOffsetHandle(CPoint offset) { offsetHandle_ = offset; }

    // The handle's rectangle at the current value, in window coordinates.
    CRect handleRect() const;

    void draw(CDrawContext* context) override;

    bool onMouseDown(CPoint where, CButtonState buttons) override;
    void onMouseMoved(CPoint where, CButtonState buttons) override;
    void onMouseUp(CPoint where, CButtonState buttons) override;
    bool onWheel(CPoint where, float distance, CButtonState buttons) override;
    bool onKeyDown(const KeyEvent& key) override;
    bool onKeyUp(const KeyEvent& key) override;

    void removed() override;

  private:
    float pointerValue(CCoord x) const;
    void dragTo(CCoord x, CButtonState buttons);
    void step(float amount);

    CBitmap* handle_;
    CBitmap* background_;
    CPoint offset_;
    CPoint offsetHandle_;
    CCoord minPos_;  // relative to the slider's left edge
    CCoord rangeHandle_;
    CCoord widthOfHandle_ = 0;
    CCoord heightOfHandle_ = 0;
    // A drag with Shift moves the value this many times more slowly.
    static constexpr float kFineDragSlowdown = 10.0f;

    bool dragging_ = false;
    bool fineDrag_ = false;
    // Until Shift first changes during a drag the handle's centre follows the pointer; from
    // then on the value moves from where it stood at the last change.
    bool anchored_ = false;
    float anchorValue_ = 0.0f;
    float anchorPointer_ = 0.0f;
};
