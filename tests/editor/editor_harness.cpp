// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/editor/editor_harness.h"

#include <atomic>
#include <filesystem>

#ifndef ORVANTA_ARTIFACT_DIR
#error "ORVANTA_ARTIFACT_DIR must name the folder for test pictures"
#endif

namespace orvanta::test {
namespace {

// The callback knows its harness only through the record, which exists after construction;
// calls made while the plug-in object is built go to the harness being built.
std::atomic<EditorHarness*> harnessUnderConstruction{nullptr};

}  // namespace

EditorHarness::EditorHarness(const ParamDesc (&rows)[kNumParams]) {
    harnessUnderConstruction.store(this);
    plugin_ = new CVSTTemplate(hostCallback, rows);
    plugin_->getAeffect()->user = this;
    // Cleared only after user is set, so a callback finds the harness by one route or the other at
    // each moment. Harnesses must not be built on two threads at once, because they share this one
    // pointer.
    harnessUnderConstruction.store(nullptr);
}

EditorHarness::~EditorHarness() {
    // There is no delete: by the VST 2 convention effClose makes the plug-in free itself.
    // Callbacks during the close can still be recorded, since the harness's own members outlive
    // this body.
    dispatch(effClose);
}

VstIntPtr EditorHarness::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                      VstIntPtr value, void* ptr, float opt) {
    (void)value;
    (void)ptr;
    auto* harness = effect != nullptr && effect->user != nullptr
                        ? static_cast<EditorHarness*>(effect->user)
                        : harnessUnderConstruction.load();
    // Answered without being recorded, so version queries do not appear in calls().
    if (opcode == audioMasterVersion) {
        return kVstVersion;
    }
    if (harness != nullptr) {
        std::lock_guard<std::mutex> lock(harness->callsMutex_);
        harness->calls_.push_back({opcode, index, opt});
    }
    return 0;
}

VstIntPtr EditorHarness::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
    AEffect* e = effect();
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

void EditorHarness::setParameter(VstInt32 index, float value) {
    AEffect* e = effect();
    e->setParameter(e, index, value);
}

bool EditorHarness::openOffscreen() {
    // Must come before effEditOpen, which creates the frame on the chosen surface.
    editor().setFrameSurface(FrameSurface::Offscreen);
    return dispatch(effEditOpen) == 1;
}

std::string EditorHarness::savePicture(const std::string& name) const {
    const std::filesystem::path folder(ORVANTA_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    frame()->saveAsPng(path.c_str());
    return path;
}

std::vector<RecordedCall> EditorHarness::calls() const {
    // The copy is made under the lock, so callers can walk it while further callbacks are
    // recorded.
    std::lock_guard<std::mutex> lock(callsMutex_);
    return calls_;
}

std::vector<RecordedCall> EditorHarness::editCalls() const {
    std::vector<RecordedCall> edits;
    // calls() takes the lock itself. Locking here as well would deadlock, because std::mutex is
    // not recursive.
    for (const RecordedCall& call : calls()) {
        if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterAutomate ||
            call.opcode == audioMasterEndEdit) {
            edits.push_back(call);
        }
    }
    return edits;
}

void EditorHarness::clearCalls() {
    std::lock_guard<std::mutex> lock(callsMutex_);
    calls_.clear();
}

}  // namespace orvanta::test
