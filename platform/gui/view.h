// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The base of everything a frame shows: a rectangle in window coordinates that draws itself
// and may take input. A view that changed marks itself dirty; the frame redraws dirty views
// on its next idle.
#pragma once

#include "platform/gui/gui_types.h"
#include "platform/gui/reference_counted.h"

class CDrawContext;
class CFrame;

class CView : public CBaseObject {
  public:
    explicit CView(const CRect& size) : size_(size) {}

    virtual void draw(CDrawContext* context) { (void)context; }

    // Input, in window coordinates. A view that answers true to onMouseDown receives the
    // moves and the release of that button press.
    virtual bool onMouseDown(CPoint where, CButtonState buttons);
    virtual void onMouseMoved(CPoint where, CButtonState buttons);
    virtual void onMouseUp(CPoint where, CButtonState buttons);
    // distance: wheel notches, positive away from the user.
    virtual bool onWheel(CPoint where, float distance, CButtonState buttons);
    virtual bool onKeyDown(const KeyEvent& key);
    virtual bool onKeyUp(const KeyEvent& key);

    virtual bool isDirty() const { return dirty_; }
    virtual void setDirty(bool dirty = true) { dirty_ = dirty; }

    void setMouseEnabled(bool enabled) { mouseEnabled_ = enabled; }
    bool getMouseEnabled() const { return mouseEnabled_; }

    const CRect& getViewSize() const { return size_; }
    CFrame* getFrame() const { return frame_; }

    // Called by the frame when the view is added to it and removed from it.
    virtual void attached(CFrame* frame) { frame_ = frame; }
    virtual void removed() { frame_ = nullptr; }

  protected:
    CRect size_;
    CFrame* frame_ = nullptr;
    bool dirty_ = false;
    bool mouseEnabled_ = true;
};
