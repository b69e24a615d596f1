// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The base of an editor whose window is a toolkit frame, for any plug-in format: it keeps the
// frame while the window is open, idles it, forwards keys to it and paces the idle work a
// control asks for during a drag. The derived editor builds the frame and answers the edit
// gestures.
#pragma once

#include <chrono>

#include "platform/gui/frame.h"
#include "platform/gui/frame_editor.h"
#include "platform/gui/ui_scale.h"

namespace orvanta::gui {

class WindowEditor : public FrameEditor {
  public:
    WindowEditor(int width, int height) : width_(width), height_(height) {}
    // Releases a frame that is still open.
    virtual ~WindowEditor();

    WindowEditor(const WindowEditor&) = delete;
    WindowEditor& operator=(const WindowEditor&) = delete;

    // The window's size in pixels at the scale; the layout is width x height at scale 1.
    int width() const { return toDevice(width_, scale_); }
    int height() const { return toDevice(height_, scale_); }

    // Window pixels per layout pixel (1 to 4), for the frames opened from now on; 1 until set.
    // chooseScale (ui_scale.h) gives the scale the user and the host ask for.
    void setScale(double scale) { scale_ = clampScale(scale); }
    double scale() const { return scale_; }

    // parentWindow is the host's window (an X11 Window id on Linux, an HWND on Windows). The
    // derived editor builds the frame; false when it could not.
    virtual bool open(void* parentWindow) = 0;
    // Releases the frame.
    virtual void close();
    // Handles the window's input and redraws what changed; nothing during doIdleStuff.
    virtual void idle();
    bool isOpen() const { return frame != nullptr; }

    // Keys the host passes on through calls of its own; true when the key was used.
    bool onKeyDown(const KeyEvent& key);
    bool onKeyUp(const KeyEvent& key);

    // Idle work while a control holds the mouse: the editor's idle, the frame's drawing and the
    // host's idle, at most every 50 milliseconds.
    void doIdleStuff() override;

    CFrame* getFrame() const { return frame; }

    // Where the next open builds its frame: a child of the host's window (the default) or an
    // offscreen image.
    void setFrameSurface(FrameSurface surface) { frameSurface = surface; }
    FrameSurface getFrameSurface() const { return frameSurface; }
    // Where the next open's child window takes its keys from (by default only from onKeyDown
    // and onKeyUp).
    void setKeySource(KeySource keys) { keySource = keys; }
    KeySource getKeySource() const { return keySource; }

  protected:
    // The host's own idle work, called by doIdleStuff.
    virtual void hostIdle() {}

    CFrame* frame = nullptr;

  private:
    int width_;
    int height_;
    double scale_ = kMinScale;
    FrameSurface frameSurface = FrameSurface::ChildWindow;
    KeySource keySource = KeySource::HostCalls;
    bool inIdleStuff = false;
    std::chrono::steady_clock::time_point lastIdleStuff{};
};

}  // namespace orvanta::gui
