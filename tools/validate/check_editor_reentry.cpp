// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A host that closes the editor from inside a callback the editor's own input set off, as hosts
// that run their event loop inside audioMasterIdle do: from audioMasterIdle and from
// audioMasterAutomate during a drag, from begin-edit on a click, from end-edit on a wheel notch.
// The plug-in must survive each, and open, idle and close normally afterwards.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tools/validate/checks.h"
#include "tools/validate/editor_input.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

// What the host callback of this check knows; one plug-in instance per check process.
struct ReentryHost {
    // Null until the entry point has returned a usable record, and null again after effClose;
    // dispatch dereferences it unchecked, so it may run only between those two moments.
    AEffect* effect = nullptr;
    VstInt32 closeOn = -1;  // the callback that closes the editor, once; -1 for none
    // Set just before the nested effEditClose, so the case loop knows not to close the editor a
    // second time.
    bool closed = false;
    // Opcodes in order of arrival, cleared before each probing click and each case so that
    // called() doesn't find leftovers.
    std::vector<VstInt32> calls;
};
ReentryHost host;

// Answers the plug-in's basic questions, records its other calls, and closes the editor from
// inside the call that matches host.closeOn. That effEditClose runs on the plug-in's own stack, so
// the plug-in returns into code whose editor has just been closed.
VstIntPtr reentryCallback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    switch (opcode) {
        // These three are answered before the effect is compared, because a plug-in may ask them
        // while its entry point is still running and host.effect is null.
        case audioMasterVersion:
            return kVstVersion;
        case audioMasterGetSampleRate:
            return 44100;
        case audioMasterGetBlockSize:
            return 512;
        default:
            break;
    }
    if (effect == nullptr || effect != host.effect) {
        return 0;
    }
    host.calls.push_back(opcode);
    if (opcode == host.closeOn) {
        // Disarmed before the dispatch: closing may itself call back with the same opcode, which
        // would otherwise nest a second close.
        host.closeOn = -1;
        host.closed = true;
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
    return opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit ? 1 : 0;
}

VstIntPtr dispatch(VstInt32 opcode, void* ptr = nullptr) {
    return host.effect->dispatcher(host.effect, opcode, 0, 0, ptr, 0.0f);
}

// Pumps on both sides of effEditIdle, so that events pending before it and those it causes are
// both handled in the same round.
void idle(EditorInput& input, int times = 3) {
    for (int i = 0; i < times; ++i) {
        input.pump();
        dispatch(effEditIdle);
        input.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool called(VstInt32 opcode) {
    for (VstInt32 call : host.calls) {
        if (call == opcode) {
            return true;
        }
    }
    return false;
}

struct Point {
    int x;
    int y;
};

// A point of the editor where a click begins an edit or automates, looked for on a grid.
bool findControl(EditorInput& input, int width, int height, Point& found) {
    // Tries the centres of a grid of 16 by 8 cells: at a width of 640, column 0 gives x = 20 and
    // column 15 gives x = 620. The first hit ends the search, and found is left untouched when
    // there is none.
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 16; ++column) {
            const Point p{width * (2 * column + 1) / 32, height * (2 * row + 1) / 16};
            host.calls.clear();
            if (!input.press(p.x, p.y)) {
                continue;
            }
            input.release(p.x, p.y);
            idle(input, 2);
            if (called(audioMasterBeginEdit) || called(audioMasterAutomate)) {
                found = p;
                return true;
            }
        }
    }
    return false;
}

struct ReentryCase {
    const char* what;
    VstInt32 closeOn;
    // Arms host.closeOn itself, since the right moment differs by gesture. Events after the close
    // are still sent, to an editor that is already gone.
    void (*gesture)(EditorInput& input, Point p);
};

const ReentryCase kCases[] = {
    {"audioMasterIdle during a drag", audioMasterIdle,
     [](EditorInput& input, Point p) {
         // Pressed and idled before arming, so that an audioMasterIdle caused by the press alone
         // doesn't close the editor before the drag starts.
         input.press(p.x, p.y);
         idle(input, 1);
         host.closeOn = audioMasterIdle;
         // Past the editor's own rate limit of its idle work, then several moves at once.
         std::this_thread::sleep_for(std::chrono::milliseconds(120));
         for (int step = 1; step <= 6; ++step) {
             input.drag(p.x + 3 * step, p.y);
         }
         input.release(p.x + 18, p.y);
     }},
    {"audioMasterAutomate during a drag", audioMasterAutomate,
     [](EditorInput& input, Point p) {
         input.press(p.x, p.y);
         idle(input, 1);
         host.closeOn = audioMasterAutomate;
         // Moves right by 4 to 24 pixels; the release below is at the last of these positions.
         for (int step = 1; step <= 6; ++step) {
             input.drag(p.x + 4 * step, p.y);
         }
         input.release(p.x + 24, p.y);
     }},
    {"begin-edit on a click", audioMasterBeginEdit,
     [](EditorInput& input, Point p) {
         // Armed before the press, as the begin-edit may come as soon as the click is handled.
         host.closeOn = audioMasterBeginEdit;
         input.press(p.x, p.y);
         input.release(p.x, p.y);
     }},
    {"end-edit on a wheel notch", audioMasterEndEdit,
     [](EditorInput& input, Point p) {
         host.closeOn = audioMasterEndEdit;
         input.wheelUp(p.x, p.y);
     }},
};

}  // namespace

CheckOutcome checkEditorReentry(const ValidateOptions& options) {
    std::string error;
    auto library = host::PluginLibrary::load(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    AEffect* effect = library->entryPoint()(reentryCallback);
    if (effect == nullptr || effect->magic != kEffectMagic || effect->dispatcher == nullptr) {
        return fail(library->entryName() + " gives no usable plug-in record");
    }
    // Set before effOpen, so that calls made during opening already pass the comparison in
    // reentryCallback.
    host.effect = effect;
    dispatch(effOpen);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    // Returns after effOpen go through here, so that the plug-in gets its effClose while the
    // library is still loaded.
    const auto finish = [&](CheckOutcome outcome) {
        dispatch(effClose);
        host.effect = nullptr;
        return outcome;
    };
    if ((effect->flags & effFlagsHasEditor) == 0) {
        return finish(pass("skipped: the plug-in has no editor"));
    }
    // Stays null if the plug-in fills in nothing, which then counts as a size of 0 by 0.
    ERect* rect = nullptr;
    dispatch(effEditGetRect, &rect);
    const int width = rect != nullptr ? rect->right - rect->left : 0;
    const int height = rect != nullptr ? rect->bottom - rect->top : 0;
    if (width <= 0 || height <= 0) {
        return finish(pass("skipped: the editor reports no size"));
    }
    auto input = EditorInput::open(width, height);
    if (input == nullptr) {
        return finish(pass("skipped: no display to open the editor on"));
    }
    if (dispatch(effEditOpen, input->parentPointer()) == 0) {
        return finish(fail("effEditOpen answers 0"));
    }
    idle(*input, 5);
    Point control{};
    const bool found = findControl(*input, width, height, control);
    dispatch(effEditClose);
    idle(*input, 2);
    if (!found) {
        return finish(pass("skipped: no click on the editor reached the host"));
    }

    std::string notes;
    for (const ReentryCase& c : kCases) {
        host.closed = false;
        host.closeOn = -1;
        host.calls.clear();
        // Nothing is armed yet, so callbacks made during opening or the idling after it can't
        // close the editor.
        if (dispatch(effEditOpen, input->parentPointer()) == 0) {
            return finish(
                fail(std::string("before the case of ") + c.what + ", effEditOpen answers 0"));
        }
        idle(*input, 3);
        c.gesture(*input, control);
        idle(*input, 4);
        // The expected callback didn't come: disarm first, so that the ordinary close can't set
        // off the nested one, then note the case as skipped instead of failing.
        if (!host.closed) {
            host.closeOn = -1;
            dispatch(effEditClose);
            notes += std::string(notes.empty() ? "" : "; ") + "no " + c.what;
        }
        idle(*input, 2);
    }
    // The plug-in still opens, idles, closes and renders as before.
    if (dispatch(effEditOpen, input->parentPointer()) == 0) {
        return finish(
            fail("after the editor was closed from its own callbacks, effEditOpen "
                 "answers 0"));
    }
    idle(*input, 3);
    dispatch(effEditClose);
    idle(*input, 2);
    std::vector<float> left(512);
    std::vector<float> right(512);
    // At least two pointers, so that outputs[1] exists even for a mono plug-in. With 6 outputs,
    // the second has its own buffer and the other five share left.
    std::vector<float*> outputs(static_cast<std::size_t>(std::max(effect->numOutputs, 2)),
                                left.data());
    outputs[1] = right.data();
    std::vector<float> silence(512);
    std::vector<float*> inputs(static_cast<std::size_t>(std::max(effect->numInputs, 1)),
                               silence.data());
    // The 512 frames match the block size set above. The samples aren't examined; what counts is
    // that the call returns.
    if (effect->processReplacing != nullptr) {
        effect->processReplacing(effect, inputs.data(), outputs.data(), 512);
    }
    return finish(pass(notes.empty() ? std::string() : "skipped: " + notes));
}

}  // namespace orvanta::validate
