// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor (an LV2 plug-in's X11 UI) as a host drives it: its size asked before it opens, then
// opened in a window of the host's, idled and closed a hundred times while one thread renders
// and another automates (LV2: while the host tells the UI of port values). Without a reachable X
// display, a VST editor's opening must answer 0 and crash nothing (a case only X has).
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tools/validate/background_loop.h"
#include "tools/validate/checks.h"
#include "tools/validate/editor_no_display.h"
#include "tools/validate/host_window.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

constexpr int kCycles = 100;
constexpr int kIdlesPerCycle = 4;

}  // namespace

CheckOutcome checkEditor(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    bool hasEditor = false;
    {
        auto probe = Driver::create(library, error);
        if (probe == nullptr) {
            return fail(error);
        }
        hasEditor = probe->instance().hasEditor();
    }
    if (!hasEditor) {
        return pass("skipped: the plug-in has no editor");
    }
    // Before any thread exists, so that a forked child is a clean copy. An LV2 host shows a UI
    // only in a window of its own, so the case is VST's alone.
    NoDisplayAnswer noDisplay;
    if (library->format() == PluginFormat::Vst) {
        noDisplay = openEditorWithoutDisplay(options.pluginPath);
    }
    if (!noDisplay.problem.empty()) {
        return fail(noDisplay.problem);
    }

    auto driver = Driver::create(library, error);
    if (driver == nullptr) {
        return fail(error);
    }
    FormatInstance& instance = driver->instance();
    int width = 0;
    int height = 0;
    if (std::string answer = instance.editorSize(width, height); !answer.empty()) {
        return fail("before the editor opens, " + answer);
    }
    auto window = HostWindow::open(width, height);
    if (window == nullptr) {
        return pass(library->format() == PluginFormat::Vst
                        ? "skipped opening the editor: no X display reachable; with none, "
                          "effEditOpen answers 0"
                        : "skipped opening the editor: no X display reachable");
    }
    Rng rng = makeRng(options.seed, "editor");
    std::string problem;
    std::string renderProblem;
    {
        const int numParams = driver->numParams();
        // VST: a second thread automates; LV2: the host tells the open UI of port values.
        const bool automateThread = instance.parametersFromAnyThread();
        Rng renderRng = makeRng(options.seed, "editor-render");
        Rng paramRng = makeRng(options.seed, "editor-parameters");
        NoteSource notes;
        BackgroundLoop render([&] {
            if (renderProblem.empty()) {
                driver->send(notes.nextBlock(renderRng, 256, 0.3));
                renderProblem = driver->renderBlock(256);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        });
        BackgroundLoop automate([&] {
            if (numParams > 0 && automateThread) {
                instance.setParameter(randomInt(paramRng, 0, numParams - 1),
                                      randomParameterValue(paramRng, true));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
        for (int cycle = 0; cycle < kCycles && problem.empty(); ++cycle) {
            const std::string when = "open " + std::to_string(cycle + 1) + ": ";
            if (std::string answer = instance.openEditor(window->parentPointer());
                !answer.empty()) {
                problem = when + answer;
                break;
            }
            for (int idle = 0; idle < kIdlesPerCycle; ++idle) {
                if (numParams > 0 && !automateThread) {
                    instance.tellEditor(randomInt(rng, 0, numParams - 1),
                                        randomParameterValue(rng, false));
                }
                const bool open = instance.idleEditor();
                window->drainEvents();
                if (!open) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(randomInt(rng, 1, 8)));
            }
            if (std::string answer = instance.editorSize(width, height); !answer.empty()) {
                problem = when + "while open, " + answer;
            }
            instance.closeEditor();
            window->drainEvents();
        }
    }
    // Both threads have stopped here.
    if (problem.empty() && !renderProblem.empty()) {
        problem = "while the editor opened and closed, " + renderProblem;
    }
    if (!problem.empty()) {
        return fail(problem);
    }
    return pass(noDisplay.skipped.empty()
                    ? std::string()
                    : "skipped the case with no display: " + noDisplay.skipped);
}

}  // namespace orvanta::validate
