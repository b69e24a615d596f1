// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The keyboard stays the host's: after the user clicks into the editor, keys typed must still
// reach the host's window (space for its transport and the like), whether the editor leaves
// the focus alone or passes the keys on.
#include <chrono>
#include <string>
#include <thread>

#include "tools/validate/checks.h"
#include "tools/validate/editor_input.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {

CheckOutcome checkEditorFocus(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    auto driver = Driver::create(library, error);
    if (driver == nullptr) {
        return fail(error);
    }
    host::PluginInstance& instance = *driver->vst();
    if (!instance.hasEditor()) {
        return pass("skipped: the plug-in has no editor");
    }
    const auto rect = instance.editorRect();
    const int width = rect ? rect->right - rect->left : 0;
    const int height = rect ? rect->bottom - rect->top : 0;
    if (width <= 0 || height <= 0) {
        return pass("skipped: the editor reports no size");
    }
    auto input = EditorInput::open(width, height);
    if (input == nullptr) {
        return pass("skipped: no display to open the editor on");
    }
    if (!input->hostHasFocus()) {
        return pass("skipped: the host window could not get the keyboard focus");
    }
    if (!instance.openEditor(input->parentPointer())) {
        return fail("effEditOpen answers 0");
    }
    const auto idle = [&](int times) {
        for (int i = 0; i < times; ++i) {
            input->pump();
            instance.idleEditor();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    idle(5);
    std::string problem;
    int clicks = 0;
    for (int row = 0; row < 4 && problem.empty(); ++row) {
        for (int column = 0; column < 8 && problem.empty(); ++column) {
            const int x = width * (2 * column + 1) / 16;
            const int y = height * (2 * row + 1) / 8;
            input->focusHost();
            if (!input->press(x, y)) {
                continue;
            }
            input->release(x, y);
            ++clicks;
            idle(2);
            // Only a focus the editor took matters (other programs on the display may move it
            // too); then the keys typed must still reach the host.
            if (!input->editorHasFocus()) {
                continue;
            }
            const int before = input->keysReceived();
            input->typeKey();
            idle(5);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            input->pump();
            if (input->keysReceived() == before) {
                problem = "after a click into the editor at " + std::to_string(x) + "," +
                          std::to_string(y) +
                          ", which took the keyboard focus, a key typed does not reach the "
                          "host's window";
            }
        }
    }
    instance.closeEditor();
    idle(1);
    if (!problem.empty()) {
        return fail(problem);
    }
    return clicks == 0 ? pass("skipped: no window of the editor took a click") : pass();
}

}  // namespace orvanta::validate
