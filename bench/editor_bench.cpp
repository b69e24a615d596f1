// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What the editor costs: a parameter change on the audio thread, and the user interface
// thread's idle, redraw and open, all offscreen.
#include <benchmark/benchmark.h>

#include "editor/ceditor.h"
#include "formats/vst2/vst_editor.h"
#include "formats/vst2/vst_instrument_plugin.h"

namespace {

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

struct OpenEditor {
    OpenEditor() {
        editor().setFrameSurface(FrameSurface::Offscreen);
        dispatch(effEditOpen);
        dispatch(effEditIdle);
    }
    ~OpenEditor() { dispatch(effClose); }
    VstIntPtr dispatch(VstInt32 opcode) {
        AEffect* e = plugin->getAeffect();
        return e->dispatcher(e, opcode, 0, 0, nullptr, 0.0f);
    }
    CEditor& editor() { return static_cast<VstEditor*>(plugin->getEditor())->editor(); }
    CVSTTemplate* plugin = new CVSTTemplate(quietHost);
};

// The editor's part of an automated change, as the audio thread pays it.
void BM_EditorRecordsAChange(benchmark::State& state) {
    OpenEditor open;
    float value = 0.0f;
    for (auto _ : state) {
        open.editor().setParameter(4, value);
        value = value < 1.0f ? value + 0.001f : 0.0f;
    }
}
BENCHMARK(BM_EditorRecordsAChange);

// The host's whole setParameter with the window open: mapping, store and the editor's record.
void BM_HostChangeWithWindowOpen(benchmark::State& state) {
    OpenEditor open;
    AEffect* e = open.plugin->getAeffect();
    float value = 0.0f;
    for (auto _ : state) {
        e->setParameter(e, 4, value);
        value = value < 1.0f ? value + 0.001f : 0.0f;
    }
}
BENCHMARK(BM_HostChangeWithWindowOpen);

// Idle when nothing changed, as a host calls it many times a second.
void BM_IdleWithoutChanges(benchmark::State& state) {
    OpenEditor open;
    for (auto _ : state) {
        open.dispatch(effEditIdle);
    }
}
BENCHMARK(BM_IdleWithoutChanges);

// Idle after a change of state.range(0) parameters: new texts and redrawn cells.
void BM_IdleAfterChanges(benchmark::State& state) {
    OpenEditor open;
    AEffect* e = open.plugin->getAeffect();
    const auto changed = static_cast<int>(state.range(0));
    float value = 0.0f;
    for (auto _ : state) {
        value = value < 1.0f ? value + 0.01f : 0.0f;
        for (int i = 0; i < changed; ++i) {
            e->setParameter(e, i, value);
        }
        open.dispatch(effEditIdle);
    }
}
BENCHMARK(BM_IdleAfterChanges)->Arg(1)->Arg(15);

// Opening the window with its first drawing, and closing it.
void BM_OpenDrawAndClose(benchmark::State& state) {
    OpenEditor open;
    open.dispatch(effEditClose);
    for (auto _ : state) {
        open.dispatch(effEditOpen);
        open.dispatch(effEditIdle);
        open.dispatch(effEditClose);
    }
}
BENCHMARK(BM_OpenDrawAndClose)->Unit(benchmark::kMillisecond);

}  // namespace
