// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/frame.h"

#include <algorithm>

#include "platform/gui/draw_context.h"
#include "platform/gui/ui_scale.h"

namespace {

// Keeps a view (the frame, or a control handling input) alive until the call that holds it
// returns, even if what the call sets off closes the window meanwhile.
class Hold {
  public:
    explicit Hold(CView* view) : view_(view) { view_->remember(); }
    ~Hold() { view_->forget(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    CView* view_;
};

}  // namespace

CFrame::CFrame(const CRect& size, void* parentWindow, orvanta::gui::FrameEditor* editor,
               FrameSurface surface, orvanta::gui::KeySource keys, double scale)
    : CView(size), editor_(editor), scale_(orvanta::gui::clampScale(scale)) {
    frame_ = this;
    if (size.isEmpty()) {
        return;
    }
    image_ = orvanta::gui::createImage(pixelWidth(), pixelHeight());
    if (image_ == nullptr) {
        return;
    }
    if (surface == FrameSurface::ChildWindow) {
        window_ = orvanta::gui::createChildWindow(parentWindow, pixelWidth(), pixelHeight(), keys);
        if (window_ == nullptr) {
            return;
        }
    }
    valid_ = true;
}

CFrame::~CFrame() {
    removeAll(true);
    window_.reset();
    orvanta::gui::destroyImage(image_);
}

CCoord CFrame::pixelWidth() const {
    return orvanta::gui::toDevice(size_.right, scale_);
}

CCoord CFrame::pixelHeight() const {
    return orvanta::gui::toDevice(size_.bottom, scale_);
}

CPoint CFrame::toLayout(CPoint pixel) const {
    return orvanta::gui::toLayout(pixel, scale_);
}

bool CFrame::addView(CView* view) {
    if (view == nullptr || std::find(views_.begin(), views_.end(), view) != views_.end()) {
        return false;
    }
    views_.push_back(view);
    view->attached(this);
    return true;
}

bool CFrame::removeView(CView* view, bool withForget) {
    auto it = std::find(views_.begin(), views_.end(), view);
    if (it == views_.end()) {
        return false;
    }
    views_.erase(it);
    if (focusView_ == view) {
        focusView_ = nullptr;
    }
    if (mouseView_ == view) {
        mouseView_ = nullptr;
    }
    view->removed();
    if (withForget) {
        view->forget();
    }
    return true;
}

void CFrame::removeAll(bool withForget) {
    // Last added first, so that no view outlives one added after it.
    while (!views_.empty()) {
        removeView(views_.back(), withForget);
    }
}

void CFrame::close() {
    closed_ = true;
}

void CFrame::idle() {
    if (!valid_ || inIdle_ || closed_) {
        return;
    }
    const Hold hold(this);
    inIdle_ = true;
    if (window_ != nullptr) {
        window_->dispatchEvents(*this);
    }
    if (!closed_) {
        redrawDirtyViews();
    }
    inIdle_ = false;
}

void CFrame::redrawDirtyViews() {
    if (!valid_ || closed_) {
        return;
    }
    if (drawn_ && std::none_of(views_.begin(), views_.end(),
                               [](const CView* view) { return view->isDirty(); })) {
        return;
    }
    CDrawContext context(image_, scale_);
    CRect changed;
    if (!drawn_) {
        if (!transparent_) {
            context.setFillColor(backgroundColor_);
            context.fillRect(size_);
        }
        for (CView* view : views_) {
            view->draw(&context);
            view->setDirty(false);
        }
        drawn_ = true;
        changed = size_;
    } else {
        for (CView* view : views_) {
            if (!view->isDirty()) {
                continue;
            }
            const CRect area = view->getViewSize().intersected(size_);
            context.setClipRect(area);
            if (!transparent_) {
                context.setFillColor(backgroundColor_);
                context.fillRect(area);
            }
            view->draw(&context);
            context.resetClipRect();
            view->setDirty(false);
            changed = changed.united(area);
        }
    }
    orvanta::gui::finishDrawing(image_);
    show(changed);
}

void CFrame::show(const CRect& area) {
    if (window_ != nullptr && !area.isEmpty()) {
        window_->present(image_, orvanta::gui::toDevice(area, scale_));
    }
}

void CFrame::onExpose(const CRect& area) {
    if (closed_) {
        return;
    }
    if (!drawn_) {
        redrawDirtyViews();  // shows everything
        return;
    }
    show(orvanta::gui::toLayout(area, scale_).intersected(size_));
}

void CFrame::beginEdit(long index) {
    if (editor_ != nullptr) {
        editor_->beginEdit(index);
    }
}

void CFrame::endEdit(long index) {
    if (editor_ != nullptr) {
        editor_->endEdit(index);
    }
}

void CFrame::doIdleStuff() {
    if (editor_ != nullptr && !closed_) {
        editor_->doIdleStuff();
    }
}

CView* CFrame::viewAt(CPoint where) const {
    // The view drawn last lies on top.
    for (auto it = views_.rbegin(); it != views_.rend(); ++it) {
        if ((*it)->getMouseEnabled() && (*it)->getViewSize().pointInside(where)) {
            return *it;
        }
    }
    return nullptr;
}

// Each handler holds the frame and the view it hands the event to: the host may close the
// window from a callback the view's reaction makes.
bool CFrame::onMouseDown(CPoint pixel, CButtonState buttons) {
    const CPoint where = toLayout(pixel);
    if (closed_) {
        return false;
    }
    if (mouseView_ != nullptr) {
        return true;  // a press of another button during a drag belongs to the drag
    }
    CView* view = viewAt(where);
    if (view == nullptr) {
        return false;
    }
    const Hold holdFrame(this);
    const Hold holdView(view);  // the view may be removed while it handles the press
    const bool taken = view->onMouseDown(where, buttons);
    if (taken && !closed_ && std::find(views_.begin(), views_.end(), view) != views_.end()) {
        mouseView_ = view;
    }
    return true;
}

void CFrame::onMouseMoved(CPoint pixel, CButtonState buttons) {
    if (closed_ || mouseView_ == nullptr) {
        return;
    }
    const CPoint where = toLayout(pixel);
    const Hold holdFrame(this);
    const Hold holdView(mouseView_);
    mouseView_->onMouseMoved(where, buttons);
}

void CFrame::onMouseUp(CPoint pixel, CButtonState buttons) {
    const CPoint where = toLayout(pixel);
    CView* view = mouseView_;
    mouseView_ = nullptr;
    if (closed_ || view == nullptr) {
        return;
    }
    const Hold holdFrame(this);
    const Hold holdView(view);
    view->onMouseUp(where, buttons);
}

bool CFrame::onWheel(CPoint pixel, float distance, CButtonState buttons) {
    const CPoint where = toLayout(pixel);
    CView* view = closed_ ? nullptr : viewAt(where);
    if (view == nullptr) {
        return false;
    }
    const Hold holdFrame(this);
    const Hold holdView(view);
    return view->onWheel(where, distance, buttons);
}

bool CFrame::onKeyDown(const KeyEvent& key) {
    if (closed_ || focusView_ == nullptr || !focusView_->getMouseEnabled()) {
        return false;
    }
    const Hold holdFrame(this);
    const Hold holdView(focusView_);
    return focusView_->onKeyDown(key);
}

bool CFrame::onKeyUp(const KeyEvent& key) {
    if (closed_ || focusView_ == nullptr || !focusView_->getMouseEnabled()) {
        return false;
    }
    const Hold holdFrame(this);
    const Hold holdView(focusView_);
    return focusView_->onKeyUp(key);
}

CColor CFrame::getPixel(CCoord x, CCoord y) const {
    return orvanta::gui::imagePixel(image_, x, y);
}

bool CFrame::saveAsPng(const char* path) const {
    return orvanta::gui::saveImageAsPng(image_, path);
}

void* CFrame::getNativeWindow() const {
    return window_ != nullptr ? window_->nativeHandle() : nullptr;
}
