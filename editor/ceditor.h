// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The instrument's editor window: for every parameter a row of its name, a slider, the
// normalized value and the value text with its unit. Rows of read-only parameters show in
// green, with a marker instead of a handle, and take no input. It knows the instrument only
// through the parameter contract, so every plug-in format and the standalone program show the
// same window.
//
// Parameter changes may arrive on any thread, also the audio thread. setParameter only records
// the latest value per parameter in lock-free slots; idle, on the user interface thread, shows
// the recorded values. While the window is closed changes are ignored: open reads every value
// afresh.
#pragma once

#include <atomic>
#include <cstddef>

#include "editor/edited_parameters.h"
#include "params/param_desc.h"
#include "platform/gui/control.h"
#include "platform/gui/horizontal_slider.h"
#include "platform/gui/param_display.h"
#include "platform/gui/text_label.h"
#include "platform/gui/window_editor.h"

class CEditor : public orvanta::gui::WindowEditor, public CControlListener {
  public:
    // parameters outlives the editor.
    explicit CEditor(orvanta::EditedParameters& parameters);
    // Closes the window if it is still open.
    ~CEditor() override;

    // Builds the whole window from the current parameter values; a window already open is
    // closed first. False, with nothing left behind, when the window cannot be built.
    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    // Told of every accepted parameter change. Safe on any thread: allocates nothing, takes no
    // lock, touches no control.
    void setParameter(int index, float value);

    void valueChanged(CDrawContext* context, CControl* control) override;
    void beginEdit(long index) override;
    void endEdit(long index) override;

    // The cells of parameter index while the window is open; null while it is closed.
    CHorizontalSlider* getSlider(int index) const { return sliders[index]; }
    CTextLabel* getValueLabel(int index) const { return valueLabels[index]; }
    CTextLabel* getNameLabel(int index) const { return nameLabels[index]; }
    CParamDisplay* getValueDisplay(int index) const { return valueDisplays[index]; }

  protected:
    void hostIdle() override { parameters.hostIdle(); }

  private:
    struct SliderBitmaps;
    bool buildWindow(void* parentWindow);
    CTextLabel* makeNameLabel(int index) const;
    CHorizontalSlider* makeSlider(int index, const SliderBitmaps& bitmaps);
    CParamDisplay* makeValueDisplay(int index) const;
    CTextLabel* makeValueLabel(int index) const;
    void forgetCells();
    void showRecordedChanges();
    void showParameter(int index, float value);
    void valueText(int index, char* text, std::size_t size) const;

    orvanta::EditedParameters& parameters;
    CHorizontalSlider* sliders[orvanta::kNumParams] = {};
    CTextLabel* valueLabels[orvanta::kNumParams] = {};
    CTextLabel* nameLabels[orvanta::kNumParams] = {};
    CParamDisplay* valueDisplays[orvanta::kNumParams] = {};

    // Written by setParameter on any thread, read and cleared by idle.
    std::atomic<bool> recording{false};
    std::atomic<float> recordedValues[orvanta::kNumParams] = {};
    std::atomic<bool> recordedChanged[orvanta::kNumParams] = {};
    static_assert(std::atomic<float>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free);
};
