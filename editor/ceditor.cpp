// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editor/ceditor.h"

#include <cstdio>

#include "editor/editor_bitmaps.h"
#include "editor/editor_layout.h"
#include "platform/gui/bitmap.h"

namespace {

using orvanta::kNumParams;
namespace layout = orvanta::layout;

// The bitmaps, in the order they are loaded.
constexpr int kBitmapIds[] = {orvanta::kTrackBitmap, orvanta::kHandleBitmap,
                              orvanta::kReadOnlyTrackBitmap, orvanta::kReadOnlyMarkerBitmap};

}  // namespace

// The base class gets the fixed window size here. No window or cell exists until open is called.
CEditor::CEditor(orvanta::EditedParameters& parameters)
    : WindowEditor(layout::kWindowWidth, layout::kWindowHeight), parameters(parameters) {
    // The table is registered before any open, because buildWindow creates its bitmaps by resource
    // id alone.
    orvanta::gui::setBitmapResources(&orvanta::kEditorBitmaps);
}

CEditor::~CEditor() {
    // Inside a destructor this call resolves to CEditor::close, so recording stops and the cells
    // are forgotten while the members still exist.
    close();
}

bool CEditor::open(void* parentWindow) {
    if (frame != nullptr) {
        close();
    }
    // Changes from here on are recorded and shown at the first idle; earlier ones are already
    // in the values read below.
    for (auto& changed : recordedChanged) {
        // The flags are cleared before recording is switched on. The release store below pairs
        // with the acquire load in setParameter, so a thread that sees recording on cannot have
        // its new flag wiped by this loop.
        changed.store(false, std::memory_order_relaxed);
    }
    recording.store(true, std::memory_order_release);
    if (!buildWindow(parentWindow)) {
        // buildWindow sets frame only on success, so after a failure there is nothing to close but
        // recording has to be switched off again.
        recording.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

// The slider bitmaps, loaded together; the sliders hold references of their own.
struct CEditor::SliderBitmaps {
    CBitmap* track = nullptr;
    CBitmap* handle = nullptr;
    CBitmap* readOnlyTrack = nullptr;
    CBitmap* readOnlyMarker = nullptr;

    bool load() {
        // The order must match kBitmapIds, since each slot takes the id at its own position; the
        // assertion below compares only the counts.
        CBitmap** slots[] = {&track, &handle, &readOnlyTrack, &readOnlyMarker};
        static_assert(std::size(slots) == std::size(kBitmapIds));
        bool loaded = true;
        for (std::size_t i = 0; i < std::size(slots); ++i) {
            *slots[i] = new CBitmap(kBitmapIds[i]);
            // A failure does not end the loop: every slot still gets its object, and the
            // destructor releases them all.
            loaded = loaded && (*slots[i])->isLoaded();
        }
        return loaded;
    }
    // Gives up the references made by load on every way out of buildWindow. Slots are still null
    // when the frame was invalid and load never ran.
    ~SliderBitmaps() {
        for (CBitmap* bitmap : {track, handle, readOnlyTrack, readOnlyMarker}) {
            if (bitmap != nullptr) {
                bitmap->forget();
            }
        }
    }
};

bool CEditor::buildWindow(void* parentWindow) {
    const CRect size(0, 0, layout::kWindowWidth, layout::kWindowHeight);
    CFrame* newFrame =
        new CFrame(size, parentWindow, this, getFrameSurface(), getKeySource(), scale());
    SliderBitmaps bitmaps;
    if (!newFrame->isValid() || !bitmaps.load()) {
        newFrame->forget();
        return false;
    }
    newFrame->setTransparency(false);
    newFrame->setBackgroundColor(kBlackCColor);
    // Column by column, in the order the cells are drawn.
    for (int i = 0; i < kNumParams; ++i) {
        newFrame->addView(nameLabels[i] = makeNameLabel(i));
    }
    for (int i = 0; i < kNumParams; ++i) {
        newFrame->addView(sliders[i] = makeSlider(i, bitmaps));
    }
    for (int i = 0; i < kNumParams; ++i) {
        newFrame->addView(valueDisplays[i] = makeValueDisplay(i));
    }
    for (int i = 0; i < kNumParams; ++i) {
        newFrame->addView(valueLabels[i] = makeValueLabel(i));
    }
    // Set last, so frame is non-null only when every cell pointer is filled in.
    frame = newFrame;
    return true;
}

CTextLabel* CEditor::makeNameLabel(int index) const {
    auto* label = new CTextLabel(layout::nameCell(index), nullptr, nullptr, 0);
    label->setHoriAlign(kLeftText);
    label->setFont(kNormalFontSmall);
    label->setFontColor(parameters.isReadOnly(index) ? kGreenCColor : kYellowCColor);
    label->setBackColor(kBlackCColor);
    label->setFrameColor(kBlackCColor);
    char text[orvanta::EditedParameters::kNameSize] = {};
    parameters.name(index, text);
    label->setText(text);
    return label;
}

CHorizontalSlider* CEditor::makeSlider(int index, const SliderBitmaps& bitmaps) {
    const CRect cell = layout::sliderCell(index);
    const bool readOnly = parameters.isReadOnly(index);
    // The handle's left edge runs over 160 - 12 - 1 = 147 pixels. Parameter 9 sits in the second
    // column, so its cell starts at 360 + 60 = 420 and the handle moves between 420 and 567. The
    // index doubles as the control's tag, by which valueChanged finds the parameter.
    auto* slider = new CHorizontalSlider(
        cell, this, index, cell.left, cell.left + layout::kHandleTravel,
        readOnly ? bitmaps.readOnlyMarker : bitmaps.handle,
        readOnly ? bitmaps.readOnlyTrack : bitmaps.track, CPoint(0, 0), kLeft);
    // Centres the 14 pixel high handle in the 16 pixel row, one pixel above and one below.
    slider->setOffsetHandle(CPoint(0, 1));
    slider->setValue(parameters.value(index));
    if (readOnly) {
        slider->setMouseEnabled(false);
    }
    return slider;
}

CParamDisplay* CEditor::makeValueDisplay(int index) const {
    auto* display = new CParamDisplay(layout::displayCell(index), nullptr, 0);
    display->setFont(kNormalFontSmall);
    display->setBackColor(kBlackCColor);
    display->setFrameColor(kGreyCColor);
    display->setFontColor(kGreyCColor);
    display->setValue(parameters.value(index));
    return display;
}

CTextLabel* CEditor::makeValueLabel(int index) const {
    auto* label = new CTextLabel(layout::valueCell(index), nullptr, nullptr, 0);
    label->setHoriAlign(kRightText);
    label->setFont(kNormalFontSmall);
    label->setFontColor(parameters.isReadOnly(index) ? kGreenCColor : kWhiteCColor);
    label->setBackColor(kBlackCColor);
    label->setFrameColor(kBlackCColor);
    char text[orvanta::EditedParameters::kNameSize];
    valueText(index, text, sizeof(text));
    label->setText(text);
    return label;
}

void CEditor::close() {
    // Recording stops before the cells go. A setParameter call already past its check still writes
    // only to the atomic slots, never to a control.
    recording.store(false, std::memory_order_release);
    WindowEditor::close();  // the frame releases every cell
    // The cells died with the frame, so the pointers kept here would dangle.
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

void CEditor::setParameter(int index, float value) {
    if (index < 0 || index >= kNumParams || !recording.load(std::memory_order_acquire)) {
        return;
    }
    // The value goes in before the flag, whose release store makes it visible to the idle that
    // takes the flag. Changes to 0.2, 0.5 and 0.7 between two idles show only as 0.7.
    recordedValues[index].store(value, std::memory_order_relaxed);
    recordedChanged[index].store(true, std::memory_order_release);
}

void CEditor::idle() {
    if (frame != nullptr) {
        showRecordedChanges();
    }
    WindowEditor::idle();
    for (int i = 0; i < kNumParams; ++i) {
        // Read-only values are polled, and take the same recorded path as other changes, so they
        // appear at the next idle.
        if (parameters.isReadOnly(i)) {
            setParameter(i, parameters.value(i));
        }
    }
}

void CEditor::showRecordedChanges() {
    for (int i = 0; i < kNumParams; ++i) {
        // The flag is taken before the value is read. A change landing in between sets the flag
        // again, so at worst a value is shown twice, but none is lost.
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
        char text[orvanta::EditedParameters::kNameSize];
        // The text comes from the parameter's current state, not from value, so it can be newer
        // than the slider position set above.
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
    char display[orvanta::EditedParameters::kDisplaySize] = {};
    char label[orvanta::EditedParameters::kLabelSize] = {};
    parameters.display(index, display);
    parameters.label(index, label);
    // Forces an end on both texts, even if a buffer was filled to its last byte. The longest
    // result is 17 + 1 + 8 characters and a terminator, 27 bytes, which fits the callers' 32.
    display[sizeof(display) - 1] = 0;
    label[sizeof(label) - 1] = 0;
    std::snprintf(text, size, "%s %s", display, label);
}

void CEditor::valueChanged(CDrawContext* context, CControl* control) {
    (void)context;
    // Only the moved control is redrawn here; the value cells follow at an idle, once setParameter
    // has recorded the change.
    parameters.performEdit(static_cast<int>(control->getTag()), control->getValue());
    control->setDirty(true);
}

void CEditor::beginEdit(long index) {
    parameters.beginEdit(static_cast<int>(index));
}

void CEditor::endEdit(long index) {
    parameters.endEdit(static_cast<int>(index));
}
