// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Shows an LV2 plug-in's X11 UI inside a window of ours, as a host does: loads the UI binary,
// instantiates it with ui:parent, ui:resize, ui:touch and ui:idleInterface, idles it, tells it
// of port values, and records in order what the UI asks of the host.
#pragma once

#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/lv2/lv2_instance.h"
#include "host/lv2/urid_map.h"

namespace orvanta::host {

struct UiCall {
    enum class Kind { TouchBegin, Write, TouchEnd, Resize };
    Kind kind;
    std::uint32_t port = 0;  // Resize: the width
    float value = 0.0f;      // Write: the port value; Resize: the height
};

class Lv2UiHost {
  public:
    // The plug-in's first X11 UI in the window parent (an X11 Window id). Null with a reason in
    // error when it has none or it cannot be shown. Every control input port is then told its
    // current value, as a host does when it opens a UI. scaleFactor, when above 0, is passed
    // as the option ui:scaleFactor.
    static std::unique_ptr<Lv2UiHost> open(const Lv2Instance& plugin, void* parent,
                                           std::string& error, float scaleFactor = 0.0f);
    ~Lv2UiHost();

    Lv2UiHost(const Lv2UiHost&) = delete;
    Lv2UiHost& operator=(const Lv2UiHost&) = delete;

    void* widget() const { return widget_; }
    // False when the UI asks to be closed.
    bool idle();
    void portEvent(std::uint32_t port, float value);

    const std::vector<UiCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

  private:
    Lv2UiHost() = default;

    void* library_ = nullptr;
    const LV2UI_Descriptor* descriptor_ = nullptr;
    LV2UI_Handle handle_ = nullptr;
    const LV2UI_Idle_Interface* idleInterface_ = nullptr;
    void* widget_ = nullptr;
    UridMap urids_;
    LV2UI_Resize resize_{};
    LV2UI_Touch touch_{};
    std::vector<UiCall> calls_;
};

}  // namespace orvanta::host
