// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What a frame asks of the editor that owns it: the edit gestures of its controls and the
// idle work during a drag.
#pragma once

namespace orvanta::gui {

class FrameEditor {
  public:
    virtual void beginEdit(long index) = 0;
    virtual void endEdit(long index) = 0;
    virtual void doIdleStuff() = 0;

  protected:
    ~FrameEditor() = default;
};

}  // namespace orvanta::gui
