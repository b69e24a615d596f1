// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The seam between a frame and the window system. A platform window shows the frame's image
// inside a host window and turns the window system's input into calls on an event sink. The
// frame itself draws only into its image, so an offscreen frame needs no platform window.
#pragma once

#include <memory>

#include "platform/gui/native_image.h"

namespace orvanta::gui {

class WindowEventSink {
  public:
    // The sink may be closed by what an event sets off (a host that closes the editor from a
    // callback): a window keeps it alive from before it hands over an event until that event
    // is done, and hands over nothing more once it no longer accepts events.
    virtual void retain() = 0;
    // May destroy the sink, and the window with it.
    virtual void release() = 0;
    virtual bool acceptsEvents() const = 0;

    virtual void onExpose(const CRect& area) = 0;
    virtual bool onMouseDown(CPoint where, CButtonState buttons) = 0;
    virtual void onMouseMoved(CPoint where, CButtonState buttons) = 0;
    virtual void onMouseUp(CPoint where, CButtonState buttons) = 0;
    virtual bool onWheel(CPoint where, float distance, CButtonState buttons) = 0;
    virtual bool onKeyDown(const KeyEvent& key) = 0;
    virtual bool onKeyUp(const KeyEvent& key) = 0;

  protected:
    ~WindowEventSink() = default;
};

class PlatformWindow {
  public:
    virtual ~PlatformWindow() = default;

    // Copies the given area of image (the frame's image, the window's size) to the screen.
    virtual void present(NativeImage image, const CRect& area) = 0;
    // Hands every pending window event to sink; returns when none is left or sink no longer
    // accepts events. The caller keeps sink alive meanwhile.
    virtual void dispatchEvents(WindowEventSink& sink) = 0;
    // The window system's handle of the window (an X11 Window id, an HWND).
    virtual void* nativeHandle() const = 0;
};

// How keys reach a child window's frame.
enum class KeySource {
    // The host keeps the keyboard and passes on the keys it wants the frame to have through
    // calls of its own, which reach WindowEditor::onKeyDown; the window takes none.
    HostCalls,
    // The window system's key events, on Linux: those the host hands over by giving the window
    // the focus or sending them to it, and those typed while its window has the focus and the
    // pointer is over ours. A typed key the frame does not use goes on to the host's window.
    // Windows: as HostCalls.
    Window,
};

// A child window of parentWindow (the host's window handle) with the given size; null when
// the window system cannot be reached or refuses the window.
std::unique_ptr<PlatformWindow> createChildWindow(void* parentWindow, CCoord width, CCoord height,
                                                  KeySource keys = KeySource::HostCalls);

}  // namespace orvanta::gui
