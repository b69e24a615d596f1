// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The strip under the editor in the program's window: the current factory sound's name between
// a "previous" and a "next" button, and beside the name whether the output limiter acts.
#pragma once

#include <functional>
#include <string>

#include "platform/gui/frame.h"
#include "platform/gui/frame_editor.h"
#include "platform/gui/text_label.h"

namespace orvanta {

class PresetBar final : private gui::FrameEditor {
  public:
    static constexpr int kHeight = 24;

    PresetBar() = default;
    ~PresetBar() { close(); }
    PresetBar(const PresetBar&) = delete;
    PresetBar& operator=(const PresetBar&) = delete;

    // parentWindow: the X window the bar fills, width x kHeight at scale 1 and as many times
    // larger at scale. step is called with -1 or +1 on a click.
    bool open(void* parentWindow, int width, std::function<void(int)> step, double scale = 1.0);
    void close();
    void idle();
    void showName(const std::string& name);
    std::string shownName() const { return name_ != nullptr ? name_->getText() : ""; }

    enum class Limiter { Off, Waiting, Acting };
    // reductionDb: how far the limiter took the level down (for Acting).
    void showLimiter(Limiter state, float reductionDb);
    std::string shownLimiter() const { return limiter_ != nullptr ? limiter_->getText() : ""; }

  private:
    void beginEdit(long index) override { (void)index; }
    void endEdit(long index) override { (void)index; }
    void doIdleStuff() override {}

    CFrame* frame_ = nullptr;
    CTextLabel* name_ = nullptr;
    CTextLabel* limiter_ = nullptr;
    CColor limiterColor_{};
};

}  // namespace orvanta
