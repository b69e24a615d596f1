// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Test doubles that record what toolkit controls tell their editor and listener.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/control.h"
#include "platform/gui/frame_editor.h"

namespace orvanta::test {

// One shared log, so that the order between editor and listener calls shows.
struct EventLog {
    std::vector<std::string> entries;
};

class RecordingEditor : public gui::FrameEditor {
  public:
    explicit RecordingEditor(EventLog& log) : log_(log) {}
    void beginEdit(long index) override {
        log_.entries.push_back("begin " + std::to_string(index));
    }
    void endEdit(long index) override { log_.entries.push_back("end " + std::to_string(index)); }
    void doIdleStuff() override { ++idleCalls; }
    int idleCalls = 0;

  private:
    EventLog& log_;
};

class RecordingListener : public CControlListener {
  public:
    explicit RecordingListener(EventLog& log) : log_(log) {}
    void valueChanged(CDrawContext*, CControl* control) override {
        char text[64];
        std::snprintf(text, sizeof(text), "value %ld %.4f", control->getTag(),
                      static_cast<double>(control->getValue()));
        log_.entries.push_back(text);
    }

  private:
    EventLog& log_;
};

}  // namespace orvanta::test
