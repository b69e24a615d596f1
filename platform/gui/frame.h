// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The top view of an editor window. It owns its views (one reference each), draws them in the
// order they were added, and on idle handles the window's pending input and redraws the views
// that changed. It draws into an image of its own size, which a child window of the host shows;
// an offscreen frame keeps only the image (for tests and pictures). At a scale above 1 the views
// keep their layout coordinates while the image and the window have the scaled size: input
// arrives in window pixels and is mapped back to the layout.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/frame_editor.h"
#include "platform/gui/native_image.h"
#include "platform/gui/platform_window.h"
#include "platform/gui/view.h"

enum class FrameSurface { ChildWindow, Offscreen };

class CFrame : public CView, private orvanta::gui::WindowEventSink {
  public:
    // size: the window rectangle (left and top 0). parentWindow is the host's window handle,
    // unused offscreen; editor may be null. keys: where the child window's keys come from.
    // scale: window pixels per layout pixel (1 to 4).
    CFrame(const CRect& size, void* parentWindow, orvanta::gui::FrameEditor* editor,
           FrameSurface surface = FrameSurface::ChildWindow,
           orvanta::gui::KeySource keys = orvanta::gui::KeySource::HostCalls, double scale = 1.0);
    ~CFrame() override;

    // False when the image or the window could not be built; such a frame shows nothing.
    bool isValid() const { return valid_; }

    void setTransparency(bool transparent) { transparent_ = transparent; }
    void setBackgroundColor(CColor color) { backgroundColor_ = color; }

    // The frame takes one reference of view (the caller's reference passes to the frame).
    bool addView(CView* view);
    bool removeView(CView* view, bool withForget = true);
    void removeAll(bool withForget = true);
    int getNbViews() const { return static_cast<int>(views_.size()); }

    // The editor closes the window: from now on the frame takes no input and draws nothing.
    // It lives on while an event it is handling holds it, and goes with its last reference.
    void close();

    // Handles pending window input, then redraws what changed.
    void idle();
    // Draws every dirty view (everything on the first call) and shows the result.
    void redrawDirtyViews();

    void setFocusView(CView* view) { focusView_ = view; }
    CView* getFocusView() const { return focusView_; }

    orvanta::gui::FrameEditor* getEditor() const { return editor_; }
    void beginEdit(long index);
    void endEdit(long index);
    void doIdleStuff();

    double getScale() const { return scale_; }
    // The window's size in pixels: the layout size at the scale.
    CCoord pixelWidth() const;
    CCoord pixelHeight() const;

    // Input in window pixels, as the window delivers it.
    bool onMouseDown(CPoint where, CButtonState buttons) override;
    void onMouseMoved(CPoint where, CButtonState buttons) override;
    void onMouseUp(CPoint where, CButtonState buttons) override;
    bool onWheel(CPoint where, float distance, CButtonState buttons) override;
    bool onKeyDown(const KeyEvent& key) override;
    bool onKeyUp(const KeyEvent& key) override;

    // The frame's image as last drawn, in window pixels.
    NativeImage getImage() const { return image_; }
    CColor getPixel(CCoord x, CCoord y) const;
    bool saveAsPng(const char* path) const;
    void* getNativeWindow() const;

  private:
    void retain() override { remember(); }
    void release() override { forget(); }
    bool acceptsEvents() const override { return !closed_; }
    void onExpose(const CRect& area) override;
    CView* viewAt(CPoint where) const;
    void show(const CRect& area);

    CPoint toLayout(CPoint pixel) const;

    orvanta::gui::FrameEditor* editor_;
    double scale_;
    std::unique_ptr<orvanta::gui::PlatformWindow> window_;
    NativeImage image_ = nullptr;
    std::vector<CView*> views_;
    CView* focusView_ = nullptr;
    CView* mouseView_ = nullptr;  // the view that took the current button press
    CColor backgroundColor_ = kBlackCColor;
    bool transparent_ = false;
    bool valid_ = false;
    bool drawn_ = false;
    bool inIdle_ = false;
    bool closed_ = false;
};
