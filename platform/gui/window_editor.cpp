// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/window_editor.h"

namespace orvanta::gui {

namespace {

constexpr auto kIdleStuffInterval = std::chrono::milliseconds(50);

}  // namespace

WindowEditor::~WindowEditor() {
    WindowEditor::close();
}

void WindowEditor::close() {
    if (frame != nullptr) {
        // A host may close from inside a callback the window's input set off: the frame then
        // lives until that input is handled, and takes no more.
        CFrame* open = frame;
        frame = nullptr;
        open->close();
        open->forget();
    }
}

void WindowEditor::idle() {
    if (inIdleStuff || frame == nullptr) {
        return;
    }
    frame->idle();
}

bool WindowEditor::onKeyDown(const KeyEvent& key) {
    return frame != nullptr && frame->onKeyDown(key);
}

bool WindowEditor::onKeyUp(const KeyEvent& key) {
    return frame != nullptr && frame->onKeyUp(key);
}

void WindowEditor::doIdleStuff() {
    const auto now = std::chrono::steady_clock::now();
    if (inIdleStuff || now - lastIdleStuff < kIdleStuffInterval) {
        return;
    }
    lastIdleStuff = now;
    inIdleStuff = true;
    idle();  // the derived editor's idle; this base's part waits for the frame's own idle
    if (frame != nullptr) {
        frame->redrawDirtyViews();
    }
    inIdleStuff = false;
    hostIdle();
}

}  // namespace orvanta::gui
