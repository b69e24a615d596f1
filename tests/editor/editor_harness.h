// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// One plug-in object built in-process, its host callbacks recorded, and its editor opened
// offscreen through the dispatcher, so that tests can read the window pixel by pixel.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editor/ceditor.h"
#include "formats/vst2/vst_editor.h"
#include "formats/vst2/vst_instrument_plugin.h"

namespace orvanta::test {

struct RecordedCall {
    VstInt32 opcode;
    VstInt32 index;
    float opt;
};

class EditorHarness {
  public:
    explicit EditorHarness(const ParamDesc (&rows)[kNumParams] = kVariantParams);
    ~EditorHarness();  // effClose, as a host ends an instance

    EditorHarness(const EditorHarness&) = delete;
    EditorHarness& operator=(const EditorHarness&) = delete;

    CVSTTemplate& plugin() const { return *plugin_; }
    AEffect* effect() const { return plugin_->getAeffect(); }
    CEditor& editor() const { return static_cast<VstEditor*>(plugin_->getEditor())->editor(); }
    CFrame* frame() const { return editor().getFrame(); }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);
    // The host's parameter change, through the record's function pointer.
    void setParameter(VstInt32 index, float value);

    // effEditOpen into an offscreen frame; true when the editor answered 1.
    bool openOffscreen();
    void close() { dispatch(effEditClose); }
    void idle() { dispatch(effEditIdle); }

    CColor pixel(CCoord x, CCoord y) const { return frame()->getPixel(x, y); }
    // Keeps a picture of the window in <build>/artifacts and returns its path.
    std::string savePicture(const std::string& name) const;

    // The edit and automation callbacks (begin, automate, end) since the last clear.
    std::vector<RecordedCall> editCalls() const;
    std::vector<RecordedCall> calls() const;
    void clearCalls();

  private:
    static VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                  void* ptr, float opt);

    CVSTTemplate* plugin_ = nullptr;
    mutable std::mutex callsMutex_;
    std::vector<RecordedCall> calls_;
};

}  // namespace orvanta::test
