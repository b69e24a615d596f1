/*
 * Ties a toolkit frame's lifetime to the plug-in editor and passes idle calls, keys and edit
 * gestures between them. The frame pointer is the shared state: while it is null, idle and the key
 * handlers do nothing. During a mouse drag doIdleStuff runs throttled idle work, with inIdleStuff
 * raised so that idle does not enter the frame again.
 */
#include "platform/gui/aeffguieditor.h"

#include "platform/vst/audio_effect.h"

namespace {

constexpr auto kIdleStuffInterval = std::chrono::milliseconds(50);

}  // namespace

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {}

AEffGUIEditor::~AEffGUIEditor() {
    if (frame != nullptr) {
        CFrame* open = frame;
        // Cleared before the calls below, so code reached from close() already finds no open
        // frame.
        frame = nullptr;
        open->close();
        open->forget();
    }
}

bool AEffGUIEditor::getRect(ERect** rectangle) {
    if (rectangle == nullptr) {
        return false;
    }
    *rectangle = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parentWindow) {
    AEffEditor::open(parentWindow);
    return true;
}

void AEffGUIEditor::close() {
    if (frame != nullptr) {
        // A host may close from inside a callback the window's input set off: the frame then
        // lives until that input is handled, and takes no more.
        CFrame* open = frame;
        frame = nullptr;
        open->close();
        open->forget();
    }
    AEffEditor::close();
}

void AEffGUIEditor::idle() {
    if (inIdleStuff || frame == nullptr) {
        return;
    }
    frame->idle();
}

VstInt32 AEffGUIEditor::onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) {
    return frame != nullptr && frame->onKeyDown({character, virtualKey, modifiers}) ? 1 : 0;
}

VstInt32 AEffGUIEditor::onKeyUp(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) {
    return frame != nullptr && frame->onKeyUp({character, virtualKey, modifiers}) ? 1 : 0;
}

void AEffGUIEditor::beginEdit(long index) {
    if (effect != nullptr) {
        // The cast is unchecked: effect must really be an AudioEffectX.
        static_cast<AudioEffectX*>(effect)->beginEdit(static_cast<VstInt32>(index));
    }
}

void AEffGUIEditor::endEdit(long index) {
    if (effect != nullptr) {
        static_cast<AudioEffectX*>(effect)->endEdit(static_cast<VstInt32>(index));
    }
}

void AEffGUIEditor::doIdleStuff() {
    const auto now = std::chrono::steady_clock::now();
    // A call 30 ms after the last pass returns here, one 50 ms after it goes on.
    if (inIdleStuff || now - lastIdleStuff < kIdleStuffInterval) {
        return;
    }
    lastIdleStuff = now;
    inIdleStuff = true;
    idle();  // the derived editor's idle; this base's part waits for the frame's own idle
    // Read afresh, because the derived idle() may have closed the editor.
    if (frame != nullptr) {
        frame->redrawDirtyViews();
    }
    inIdleStuff = false;
    if (effect != nullptr) {
        effect->masterIdle();
    }
}
