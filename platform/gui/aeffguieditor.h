// The editor base for plug-ins whose window is a toolkit frame: it reports the window
// rectangle, keeps the frame while the window is open, idles it, forwards the host's keys to
// it and the frame's edit gestures to the plug-in.
#pragma once

#include <chrono>

#include "platform/gui/frame.h"
#include "platform/gui/frame_editor.h"
#include "platform/vst/aeffeditor.h"

class AEffGUIEditor : public AEffEditor, public orvanta::gui::FrameEditor {
  public:
    explicit AEffGUIEditor(AudioEffect* effect);
    // Releases a frame that is still open.
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;
    // Keeps the parent window; the derived editor builds the frame.
    bool open(void* parentWindow) override;
    // Releases the frame.
    void close() override;
    // Handles the window's input and redraws what changed; nothing during doIdleStuff.
    void idle() override;
    bool isOpen() override { return frame != nullptr; }

    VstInt32 onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) override;
    VstInt32 onKeyUp(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) override;

    // The plug-in tells the host that the user starts or ends changing a parameter.
    void beginEdit(long index) override;
    void endEdit(long index) override;
    // Idle work while a control holds the mouse: the editor's idle, the frame's drawing and the
    // host's idle, at most every 50 milliseconds.
    void doIdleStuff() override;

    CFrame* getFrame() const { return frame; }

    // Where the next open builds its frame: a child of the host's window (the default) or an
    // offscreen image.
    void setFrameSurface(FrameSurface surface) { frameSurface = surface; }
    FrameSurface getFrameSurface() const { return frameSurface; }

  protected:
    ERect rect{};
    CFrame* frame = nullptr;
    FrameSurface frameSurface = FrameSurface::ChildWindow;

  private:
    bool inIdleStuff = false;
    std::chrono::steady_clock::time_point lastIdleStuff{};
};
