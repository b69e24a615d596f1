// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The audio thread's calls must not touch the heap, take a lock, write to a file or terminal, or
// sleep, wait or map memory: processReplacing, processEvents and setParameter (LV2: run) are
// watched with the interposed functions, once as they are and once more while the editor is open
// (when there is one and a display). Thousands of blocks with notes and parameter changes, so that
// what a plug-in does only now and then (a buffer grown every few thousand blocks) shows too.
#include <atomic>
#include <thread>

#include "host/callback_hook.h"
#include "tools/validate/checks.h"
#include "tools/validate/host_window.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/plugin_driver.h"
#include "tools/validate/rt_probe.h"

namespace orvanta::validate {
namespace {

constexpr int kBlock = 256;

struct BlockPlan {
    host::EventList events;
    std::vector<std::pair<int, float>> changes;
};

struct AudioCalls {
    RtCounts setParameter;
    RtCounts processEvents;
    RtCounts processReplacing;

    // Empty when nothing was counted. run: the name of the audio call.
    std::string findings(const char* run) const {
        std::string text;
        const auto add = [&text](const char* name, const RtCounts& counts) {
            if (counts.total() > 0) {
                text +=
                    (text.empty() ? "" : "; ") + std::string(name) + " made " + describe(counts);
            }
        };
        add(run, processReplacing);
        add("processEvents", processEvents);
        add("setParameter", setParameter);
        return text;
    }
};

// Everything the host side needs is made before the watched calls.
std::vector<BlockPlan> makePlans(Rng& rng, int blocks, int numParams) {
    std::vector<BlockPlan> plans(static_cast<std::size_t>(blocks));
    NoteSource notes;
    for (BlockPlan& plan : plans) {
        plan.events.assign(notes.nextBlock(rng, kBlock, 0.5));
        for (int i = 0; i < numParams; ++i) {
            if (chance(rng, 0.3)) {
                plan.changes.emplace_back(i, randomParameterValue(rng, true));
            }
        }
    }
    return plans;
}

// Plays the planned blocks as a host's audio thread does, counting each kind of call apart. An
// LV2 host writes port values and the block's events itself; only run is the plug-in's.
AudioCalls playWatched(Driver& driver, std::vector<BlockPlan>& plans) {
    AudioCalls calls;
    AEffect* effect = driver.vst() != nullptr ? driver.vst()->effect() : nullptr;
    for (BlockPlan& plan : plans) {
        for (const auto& change : plan.changes) {
            // Named copies: clang 14 cannot capture structured bindings.
            const int index = change.first;
            const float value = change.second;
            if (effect != nullptr) {
                calls.setParameter +=
                    watchCalls([&] { effect->setParameter(effect, index, value); });
            } else {
                driver.instance().setParameter(index, value);
            }
        }
        VstEvents* events = plan.events.get();
        if (effect != nullptr) {
            calls.processEvents += watchCalls(
                [&] { effect->dispatcher(effect, effProcessEvents, 0, 0, events, 0.0f); });
        } else {
            driver.sendEvents(events);
        }
        driver.prepareBlock(kBlock);
        calls.processReplacing += watchCalls([&] { driver.runBlock(kBlock); });
    }
    return calls;
}

// The same on an audio thread of its own while the user-interface thread, this one, keeps the
// editor open and idles it. Empty reason when it ran; otherwise why it was skipped.
AudioCalls playWithEditorOpen(Driver& driver, std::vector<BlockPlan>& plans, std::string& skipped) {
    FormatInstance& instance = driver.instance();
    int width = 0;
    int height = 0;
    instance.editorSize(width, height);
    auto window = HostWindow::open(width, height);
    if (window == nullptr) {
        skipped = "no X display reachable";
        return {};
    }
    if (std::string problem = instance.openEditor(window->parentPointer()); !problem.empty()) {
        skipped = "the editor did not open (" + problem + ")";
        return {};
    }
    AudioCalls calls;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        calls = playWatched(driver, plans);
        done.store(true);
    });
    while (!done.load()) {
        instance.idleEditor();
        window->drainEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    audio.join();
    instance.closeEditor();
    window->drainEvents();
    return calls;
}

}  // namespace

CheckOutcome checkRealtime(const ValidateOptions& options) {
    // The host's answers to the plug-in's callbacks are the host's business, not the plug-in's.
    host::setCallbackHook(pauseForHostCall);
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    Rng rng = makeRng(options.seed, "realtime");
    auto driver = Driver::create(library, error);
    if (driver == nullptr) {
        return fail(error);
    }
    const AEffect* effect = driver->vst() != nullptr ? driver->vst()->effect() : nullptr;
    if (std::string reason = prepareRtProbe(effect); !reason.empty()) {
        return pass("skipped: " + reason);
    }
    const int blocks = options.quick ? 6000 : 20000;
    std::vector<BlockPlan> plans = makePlans(rng, blocks, driver->numParams());
    // A plug-in may set itself up on its first blocks; what counts is the steady state.
    driver->render(8 * kBlock, kBlock);

    const char* run = driver->instance().runCallName();
    // VST reports lead with the block count, LV2 reports with the call.
    const auto failure = [&](const std::string& findings, const char* when) {
        const std::string blocksText = std::to_string(blocks) + " blocks" + when;
        return fail(driver->format() == PluginFormat::Vst ? "in " + blocksText + ", " + findings
                                                          : findings + ", in " + blocksText);
    };
    const std::string alone = playWatched(*driver, plans).findings(run);
    if (!alone.empty()) {
        return failure(alone, "");
    }
    if (!driver->instance().hasEditor()) {
        return pass();
    }
    std::string skipped;
    const std::string withEditor = playWithEditorOpen(*driver, plans, skipped).findings(run);
    if (!skipped.empty()) {
        return pass("the run with the editor open skipped: " + skipped);
    }
    if (!withEditor.empty()) {
        return failure(withEditor, " with the editor open");
    }
    return pass();
}

}  // namespace orvanta::validate
