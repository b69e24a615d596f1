// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formats/jack/preset_bar.h"

#include <cstdio>

#include "platform/gui/font.h"

namespace orvanta {
namespace {

// Draws a strip of four labels in a frame of its own: two clickable ones that report a step of -1
// or +1 to a callback, and two that show a sound's name and the limiter's state. The bar changes
// no sound itself; its owner acts on the callback and later passes the new name in. The label
// pointers are valid only between a successful open() and close(), so the show methods do nothing
// outside that span.
constexpr int kButtonWidth = 110;
constexpr int kLimiterWidth = 100;
constexpr CColor kDimColor{110, 110, 110, 255};
constexpr CColor kActingColor{255, 80, 40, 255};

// A text that steps the factory sounds when clicked.
class StepButton : public CTextLabel {
  public:
    StepButton(const CRect& size, const char* text, int direction,
               const std::function<void(int)>& step)
        : CTextLabel(size, text), direction_(direction), step_(step) {}

    bool onMouseDown(CPoint where, CButtonState buttons) override {
        (void)where;
        // A mask test, so the left button counts even when other bits are set as well.
        if ((buttons & kLButton) != 0) {
            step_(direction_);
        }
        return false;
    }

  private:
    int direction_;
    std::function<void(int)> step_;
};

void style(CTextLabel* label, CHoriTxtAlign align, CColor color) {
    label->setHoriAlign(align);
    label->setFont(kNormalFontSmall);
    label->setFontColor(color);
    label->setBackColor(kBlackCColor);
    label->setFrameColor(kBlackCColor);
}

}  // namespace

bool PresetBar::open(void* parentWindow, int width, std::function<void(int)> step, double scale) {
    // Opening again replaces the earlier frame instead of leaking it.
    close();
    auto* frame = new CFrame(CRect(0, 0, width, kHeight), parentWindow, this,
                             FrameSurface::ChildWindow, gui::KeySource::HostCalls, scale);
    if (!frame->isValid()) {
        // frame_ is not set yet, so close() would not release this one.
        frame->forget();
        return false;
    }
    frame->setBackgroundColor(kBlackCColor);
    auto* previous = new StepButton(CRect(0, 0, kButtonWidth, kHeight), "< previous", -1, step);
    auto* next = new StepButton(CRect(width - kButtonWidth, 0, width, kHeight), "next >", 1, step);
    const int limiterLeft = width - kButtonWidth - kLimiterWidth;
    // The name starts a limiter's width further right than it must, which centres it in the bar:
    // at width 600 it spans 210 to 390, with the limiter at 390 to 490.
    name_ = new CTextLabel(CRect(kButtonWidth + kLimiterWidth, 0, limiterLeft, kHeight));
    limiter_ = new CTextLabel(CRect(limiterLeft, 0, width - kButtonWidth, kHeight), "limiter");
    style(previous, kCenterText, kYellowCColor);
    style(next, kCenterText, kYellowCColor);
    style(name_, kCenterText, kWhiteCColor);
    style(limiter_, kCenterText, kDimColor);
    limiterColor_ = kDimColor;
    frame->addView(previous);
    frame->addView(name_);
    frame->addView(limiter_);
    frame->addView(next);
    frame_ = frame;
    return true;
}

// May be called repeatedly: open() and the destructor both call it without asking whether a frame
// exists. The labels were added to the frame, so they are only forgotten here, not released one by
// one.
void PresetBar::close() {
    if (frame_ != nullptr) {
        frame_->close();
        frame_->forget();
        frame_ = nullptr;
        name_ = nullptr;
        limiter_ = nullptr;
    }
}

void PresetBar::idle() {
    if (frame_ != nullptr) {
        frame_->idle();
    }
}

void PresetBar::showName(const std::string& name) {
    if (name_ != nullptr) {
        name_->setText(name.c_str());
        name_->setDirty();
    }
}

}  // namespace orvanta

namespace orvanta {

void PresetBar::showLimiter(Limiter state, float reductionDb) {
    if (limiter_ == nullptr) {
        return;
    }
    // This text stands for Waiting; the other two states overwrite it.
    char text[32] = "limiter";
    if (state == Limiter::Off) {
        std::snprintf(text, sizeof text, "no limiter");
    } else if (state == Limiter::Acting) {
        // The number is printed with its sign as passed in: -3.04 shows as "limiting -3.0 dB".
        std::snprintf(text, sizeof text, "limiting %.1f dB", static_cast<double>(reductionDb));
    }
    const CColor color = state == Limiter::Acting ? kActingColor : kDimColor;
    // Called on every idle turn, so it redraws only on a visible change: going from -3.01 to -3.04
    // gives the same text and no redraw.
    if (std::string(limiter_->getText()) != text || !(limiterColor_ == color)) {
        limiterColor_ = color;
        limiter_->setText(text);
        limiter_->setFontColor(color);
        limiter_->setDirty();
    }
}

}  // namespace orvanta
