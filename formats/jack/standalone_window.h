// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor in a top-level window of its own, as a plug-in host would hold it: the title names
// the instrument and the current factory sound, the close button ends the program, and the strip
// under the editor (or Page Up / Page Down, '-' / '+') steps through the factory sounds and shows
// when the output limiter acts (the state crosses from the audio thread in an atomic). Every
// other key reaches the editor as a host forwards it. Runs on the main thread; reaches the core
// only through the parameter table's lock-free calls.
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "editor/ceditor.h"
#include "editor/edited_parameters.h"
#include "formats/jack/instrument_core.h"
#include "formats/jack/preset_bar.h"

namespace orvanta {

class StandaloneWindow final : private EditedParameters {
  public:
    // Null with one line in `error` when there is no X display.
    static std::unique_ptr<StandaloneWindow> create(std::string& error);
    ~StandaloneWindow();

    StandaloneWindow(const StandaloneWindow&) = delete;
    StandaloneWindow& operator=(const StandaloneWindow&) = delete;

    // Shows the window with the editor in it. core outlives the window. scale: the user's own
    // choice (1 to 4), or 0 for the one chooseScale makes (ui_scale.h).
    bool open(InstrumentCore& core, const std::string& clientName, std::string& error,
              double scale = 0.0);
    // Handles the window's input and shows changed values; false once the window was closed.
    bool idle();

    Window window() const { return window_; }
    CEditor& editor() { return *editor_; }
    const PresetBar& presetBar() const { return bar_; }

  private:
    StandaloneWindow() = default;
    float value(int index) const override;
    void name(int index, char* text) const override;
    void display(int index, char* text) const override;
    void label(int index, char* text) const override;
    bool isReadOnly(int index) const override;
    void beginEdit(int index) override { (void)index; }
    void performEdit(int index, float value) override;
    void endEdit(int index) override { (void)index; }

    void handleEvent(const XEvent& event);
    void handleKey(XKeyEvent key, bool down);
    void stepPreset(int step);
    void showTitle();
    void showLimiter();
    void close();

    Display* display_ = nullptr;
    Window window_ = 0;
    Atom deleteWindow_ = 0;
    Atom wmProtocols_ = 0;
    InstrumentCore* core_ = nullptr;
    std::string clientName_;
    std::unique_ptr<CEditor> editor_;
    Window barWindow_ = 0;
    PresetBar bar_;
    bool closed_ = false;
    // The deepest gain of the limiter while it acted lately, and when it last acted.
    float limiterGain_ = 1.0f;
    std::chrono::steady_clock::time_point limiterActed_{};
};

}  // namespace orvanta
