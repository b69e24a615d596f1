// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A host's top-level window for a plug-in's editor, with the keyboard focus, and input made
// up the way the window system would deliver it to the editor's own window: button presses,
// drags, wheel notches. Used by the checks of what an editor does with input and focus.
#pragma once

#include <memory>

namespace orvanta::validate {

class EditorInput {
  public:
    // Null when no window can be made (on X, when no display is reachable).
    static std::unique_ptr<EditorInput> open(int width, int height);
    ~EditorInput();
    EditorInput(const EditorInput&) = delete;
    EditorInput& operator=(const EditorInput&) = delete;

    // What effEditOpen takes: the X window id or the HWND.
    void* parentPointer() const;
    // Handles the host window's pending events, as a host's event loop does, and counts the
    // key presses among them.
    void pump();
    // True while the host's window has the keyboard focus.
    bool hostHasFocus() const;
    // True while a window inside the host's window (the editor's) has it.
    bool editorHasFocus() const;
    // Gives the host's window the keyboard focus again.
    void focusHost();
    // Types one key ("b") as the keyboard would, the pointer away from the editor: the window
    // system delivers it where the focus is.
    void typeKey();
    // Key presses the host's window received so far.
    int keysReceived() const;

    // Input at a point of the host window, sent to the editor's window that lies there; false
    // when no window of the editor is at that point.
    bool press(int x, int y);
    bool drag(int x, int y);  // a move with the left button held
    bool release(int x, int y);
    bool wheelUp(int x, int y);
    // A click as the mouse makes it: the pointer moved there, the left button pressed and
    // released, delivered by the window system wherever they land.
    void click(int x, int y);

    struct Native;

  private:
    explicit EditorInput(std::unique_ptr<Native> native);

    std::unique_ptr<Native> native_;
};

}  // namespace orvanta::validate
