#include "editor/ceditor.h"

#include <cstdio>
#include <cstring>

#include "editor/editor_bitmaps.h"
#include "editor/editor_layout.h"
#include "platform/gui/bitmap.h"
#include "platform/vst/audio_effect.h"

namespace {

using orvanta::kNumParams;
namespace layout = orvanta::layout;

// The bitmaps, in the order they are loaded.
constexpr int kBitmapIds[] = {orvanta::kTrackBitmap, orvanta::kHandleBitmap,
                              orvanta::kReadOnlyTrackBitmap, orvanta::kReadOnlyMarkerBitmap};

}  // namespace

CEditor::CEditor(AudioEffect* effect, const orvanta::EditedParameters& parameters)
    : AEffGUIEditor(effect), parameters(parameters) {
    orvanta::gui::setBitmapResources(&orvanta::kEditorBitmaps);
    rect.top = 0;
    rect.left = 0;
    rect.bottom = layout::kWindowHeight;
    rect.right = layout::kWindowWidth;
}

CEditor::~CEditor() {
    close();
}

bool CEditor::open(void* parentWindow) {
    if (frame != nullptr) {
        close();
    }
    AEffGUIEditor::open(parentWindow);
    // Changes from here on are recorded and shown at the first idle; earlier ones are already
    // in the values read below.
    for (auto& changed : recordedChanged) {
        changed.store(false, std::memory_order_relaxed);
    }
    recording.store(true, std::memory_order_release);
    if (!buildWindow(parentWindow)) {
        recording.store(false, std::memory_order_release);
        AEffGUIEditor::close();
        return false;
    }
    return true;
}

bool CEditor::buildWindow(void* parentWindow) {
    const CRect size(0, 0, layout::kWindowWidth, layout::kWindowHeight);
    CFrame* newFrame = new CFrame(size, parentWindow, this, getFrameSurface());
    if (!newFrame->isValid()) {
        newFrame->forget();
        return false;
    }
    newFrame->setTransparency(false);
    newFrame->setBackgroundColor(kBlackCColor);

    CBitmap* bitmaps[std::size(kBitmapIds)] = {};
    bool loaded = true;
    for (std::size_t i = 0; i < std::size(kBitmapIds); ++i) {
        bitmaps[i] = new CBitmap(kBitmapIds[i]);
        loaded = loaded && bitmaps[i]->isLoaded();
    }
    if (!loaded) {
        for (CBitmap* bitmap : bitmaps) {
            bitmap->forget();
        }
        newFrame->forget();
        return false;
    }
    CBitmap* track = bitmaps[0];
    CBitmap* handle = bitmaps[1];
    CBitmap* readOnlyTrack = bitmaps[2];
    CBitmap* readOnlyMarker = bitmaps[3];

    char text[32];

    for (int i = 0; i < kNumParams; ++i) {
        auto* label = new CTextLabel(layout::nameCell(i), nullptr, nullptr, 0);
        nameLabels[i] = label;
        label->setHoriAlign(kLeftText);
        label->setFont(kNormalFontSmall);
        label->setFontColor(parameters.isReadOnly(i) ? kGreenCColor : kYellowCColor);
        label->setBackColor(kBlackCColor);
        label->setFrameColor(kBlackCColor);
        std::memset(text, 0, sizeof(text));
        effect->getParameterName(i, text);
        label->setText(text);
        newFrame->addView(label);
    }

    for (int i = 0; i < kNumParams; ++i) {
        const CRect cell = layout::sliderCell(i);
        const bool readOnly = parameters.isReadOnly(i);
        auto* slider =
            new CHorizontalSlider(cell, this, i, cell.left, cell.left + layout::kHandleTravel,
                                  readOnly ? readOnlyMarker : handle,
                                  readOnly ? readOnlyTrack : track, CPoint(0, 0), kLeft);
        sliders[i] = slider;
        slider->setOffsetHandle(CPoint(0, 1));
        slider->setValue(effect->getParameter(i));
        if (readOnly) {
            slider->setMouseEnabled(false);
        }
        newFrame->addView(slider);
    }

    for (int i = 0; i < kNumParams; ++i) {
        auto* display = new CParamDisplay(layout::displayCell(i), nullptr, 0);
        valueDisplays[i] = display;
        display->setFont(kNormalFontSmall);
        display->setBackColor(kBlackCColor);
        display->setFrameColor(kGreyCColor);
        display->setFontColor(kGreyCColor);
        display->setValue(effect->getParameter(i));
        newFrame->addView(display);
    }

    for (int i = 0; i < kNumParams; ++i) {
        auto* label = new CTextLabel(layout::valueCell(i), nullptr, nullptr, 0);
        valueLabels[i] = label;
        label->setHoriAlign(kRightText);
        label->setFont(kNormalFontSmall);
        label->setFontColor(parameters.isReadOnly(i) ? kGreenCColor : kWhiteCColor);
        label->setBackColor(kBlackCColor);
        label->setFrameColor(kBlackCColor);
        valueText(i, text, sizeof(text));
        label->setText(text);
        newFrame->addView(label);
    }

    // The sliders hold their own references from here on.
    for (CBitmap* bitmap : bitmaps) {
        bitmap->forget();
    }
    frame = newFrame;
    return true;
}

void CEditor::close() {
    recording.store(false, std::memory_order_release);
    AEffGUIEditor::close();  // the frame releases every cell
    forgetCells();
}

void CEditor::forgetCells() {
    for (int i = 0; i < kNumParams; ++i) {
        sliders[i] = nullptr;
        valueLabels[i] = nullptr;
        nameLabels[i] = nullptr;
        valueDisplays[i] = nullptr;
    }
}

void CEditor::setParameter(VstInt32 index, float value) {
    if (index < 0 || index >= kNumParams || !recording.load(std::memory_order_acquire)) {
        return;
    }
    recordedValues[index].store(value, std::memory_order_relaxed);
    recordedChanged[index].store(true, std::memory_order_release);
}

void CEditor::idle() {
    if (frame != nullptr) {
        showRecordedChanges();
    }
    AEffGUIEditor::idle();
    for (int i = 0; i < kNumParams; ++i) {
        if (parameters.isReadOnly(i)) {
            setParameter(i, effect->getParameter(i));
        }
    }
}

void CEditor::showRecordedChanges() {
    for (int i = 0; i < kNumParams; ++i) {
        if (recordedChanged[i].exchange(false, std::memory_order_acquire)) {
            showParameter(i, recordedValues[i].load(std::memory_order_relaxed));
        }
    }
}

void CEditor::showParameter(int index, float value) {
    if (sliders[index] != nullptr) {
        sliders[index]->setValue(value);
    }
    if (valueLabels[index] != nullptr) {
        char text[32];
        valueText(index, text, sizeof(text));
        valueLabels[index]->setText(text);
        valueLabels[index]->setDirty(true);
    }
    if (valueDisplays[index] != nullptr) {
        valueDisplays[index]->setValue(value);
        valueDisplays[index]->setDirty(true);
    }
}

// The display text, a blank and the unit label.
void CEditor::valueText(int index, char* text, std::size_t size) const {
    char display[18] = {};
    char label[9] = {};
    effect->getParameterDisplay(index, display);
    effect->getParameterLabel(index, label);
    display[sizeof(display) - 1] = 0;
    label[sizeof(label) - 1] = 0;
    std::snprintf(text, size, "%s %s", display, label);
}

void CEditor::valueChanged(CDrawContext* context, CControl* control) {
    (void)context;
    const auto index = static_cast<VstInt32>(control->getTag());
    effect->setParameterAutomated(index, control->getValue());
    control->setDirty(true);
}
