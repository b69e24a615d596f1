// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The audio thread's calls must not touch the heap, take a lock, write to a file or terminal, or
// sleep, wait or map memory: processReplacing, processEvents and setParameter are watched with
// the interposed functions, once as they are and once more while the editor is open (when there
// is one and a display). Thousands of blocks with notes and parameter changes, so that what a
// plug-in does only now and then (a buffer grown every few thousand blocks) shows too.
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

    // Empty when nothing was counted.
    std::string findings() const {
        std::string text;
        const auto add = [&text](const char* name, const RtCounts& counts) {
            if (counts.total() > 0) {
                text +=
                    (text.empty() ? "" : "; ") + std::string(name) + " made " + describe(counts);
            }
        };
        add("processReplacing", processReplacing);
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

// Plays the planned blocks as a host's audio thread does, counting each kind of call apart.
AudioCalls playWatched(Driver& driver, std::vector<BlockPlan>& plans) {
    AEffect* effect = driver.effect();
    BlockBuffers& buffers = driver.buffers();
    const bool replacing =
        (effect->flags & effFlagsCanReplacing) != 0 && effect->processReplacing != nullptr;
    AudioCalls calls;
    for (BlockPlan& plan : plans) {
        for (const auto& change : plan.changes) {
            // Named copies: clang 14 cannot capture structured bindings.
            const int index = change.first;
            const float value = change.second;
            calls.setParameter += watchCalls([&] { effect->setParameter(effect, index, value); });
        }
        VstEvents* events = plan.events.get();
        calls.processEvents +=
            watchCalls([&] { effect->dispatcher(effect, effProcessEvents, 0, 0, events, 0.0f); });
        buffers.prepare(kBlock, !replacing);
        calls.processReplacing += watchCalls([&] {
            if (replacing) {
                effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), kBlock);
            } else {
                effect->process(effect, buffers.inputs(), buffers.outputs(), kBlock);
            }
        });
    }
    return calls;
}

// The same on an audio thread of its own while the user-interface thread, this one, keeps the
// editor open and idles it. Empty reason when it ran; otherwise why it was skipped.
AudioCalls playWithEditorOpen(Driver& driver, std::vector<BlockPlan>& plans, std::string& skipped) {
    ERect* rect = nullptr;
    driver.instance().dispatch(effEditGetRect, 0, 0, &rect);
    const int width = rect != nullptr ? rect->right - rect->left : 0;
    const int height = rect != nullptr ? rect->bottom - rect->top : 0;
    auto window = HostWindow::open(width, height);
    if (window == nullptr) {
        skipped = "no X display reachable";
        return {};
    }
    if (driver.instance().dispatch(effEditOpen, 0, 0, window->parentPointer()) == 0) {
        skipped = "the editor did not open";
        return {};
    }
    AudioCalls calls;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        calls = playWatched(driver, plans);
        done.store(true);
    });
    while (!done.load()) {
        driver.instance().dispatch(effEditIdle);
        window->drainEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    audio.join();
    driver.instance().dispatch(effEditClose);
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
    if (std::string reason = prepareRtProbe(driver->effect()); !reason.empty()) {
        return pass("skipped: " + reason);
    }
    const int blocks = options.quick ? 6000 : 20000;
    std::vector<BlockPlan> plans = makePlans(rng, blocks, driver->numParams());
    // A plug-in may set itself up on its first blocks; what counts is the steady state.
    driver->render(8 * kBlock, kBlock);

    const std::string alone = playWatched(*driver, plans).findings();
    if (!alone.empty()) {
        return fail("in " + std::to_string(blocks) + " blocks, " + alone);
    }
    if ((driver->effect()->flags & effFlagsHasEditor) == 0) {
        return pass();
    }
    std::string skipped;
    const std::string withEditor = playWithEditorOpen(*driver, plans, skipped).findings();
    if (!skipped.empty()) {
        return pass("the run with the editor open skipped: " + skipped);
    }
    if (!withEditor.empty()) {
        return fail("in " + std::to_string(blocks) + " blocks with the editor open, " + withEditor);
    }
    return pass();
}

}  // namespace orvanta::validate
