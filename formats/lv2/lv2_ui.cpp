// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor as an LV2 UI: the same window as the VST build's, embedded in the host's window
// (ui:parent) and driven by the host's idle calls (ui:idleInterface). The ports carry real
// values; the window speaks in normalized ones, which a parameter table of the UI's own maps.
// Edits reach the host through its write function, each drag bracketed by ui:touch. Keys come
// as X events to the UI's window, which the host hands over as it likes.
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "editor/ceditor.h"
#include "editor/edited_parameters.h"
#include "formats/lv2/lv2_identity.h"
#include "formats/lv2/port_values.h"
#include "params/param_table.h"
#include "params/text_copy.h"

namespace orvanta::lv2 {
namespace {

constexpr float kDefaultSampleRate = 44100.0f;

class Lv2Editor final : private EditedParameters, private ParamChangeListener {
  public:
    Lv2Editor(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch,
              float sampleRate)
        : write_(write),
          controller_(controller),
          touch_(touch),
          sampleRate_(sampleRate),
          window_(*this) {
        table_.setListener(this);
        // No key calls in LV2: the UI's window takes the keys the host hands over.
        window_.setKeySource(gui::KeySource::Window);
    }

    ~Lv2Editor() { window_.close(); }

    bool open(void* parent, float hostScale) {
        window_.setScale(gui::chooseScale(hostScale, parent));
        return window_.open(parent);
    }
    void* widget() const {
        return window_.getFrame() != nullptr ? window_.getFrame()->getNativeWindow() : nullptr;
    }
    int width() const { return window_.width(); }
    int height() const { return window_.height(); }
    void idle() { window_.idle(); }

    // The host tells of a port's value: the plug-in's own, or one this UI wrote.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                   const void* buffer) {
        if (format != 0 || size != sizeof(float) || buffer == nullptr ||
            port >= static_cast<std::uint32_t>(kNumParams)) {
            return;
        }
        float value;
        std::memcpy(&value, buffer, sizeof value);
        const int index = static_cast<int>(port);
        table_.setRealValue(index, realFromPortValue(table_.row(index), value));
    }

  private:
    float value(int index) const override { return table_.getParameter(index); }
    void name(int index, char* text) const override { table_.getParameterName(index, text); }
    void display(int index, char* text) const override {
        table_.getParameterDisplay(index, text, sampleRate_);
    }
    void label(int index, char* text) const override { table_.getParameterLabel(index, text); }
    bool isReadOnly(int index) const override { return table_.isReadOnly(index); }

    void beginEdit(int index) override {
        if (touch_ != nullptr) {
            touch_->touch(touch_->handle, static_cast<std::uint32_t>(index), true);
        }
    }
    // As the VST build's automated set: the change is applied here, then sent to the host.
    void performEdit(int index, float value) override {
        table_.setParameter(index, value);
        const float real = table_.getRealValue(index);
        write_(controller_, static_cast<std::uint32_t>(index), sizeof real, 0, &real);
    }
    void endEdit(int index) override {
        if (touch_ != nullptr) {
            touch_->touch(touch_->handle, static_cast<std::uint32_t>(index), false);
        }
    }

    void parameterChanged(int index, float normalizedValue) override {
        window_.setParameter(index, normalizedValue);
    }

    LV2UI_Write_Function write_;
    LV2UI_Controller controller_;
    const LV2UI_Touch* touch_;
    float sampleRate_;
    ParamTable table_;
    CEditor window_;
};

const void* findFeature(const LV2_Feature* const* features, const char* uri) {
    for (int i = 0; features != nullptr && features[i] != nullptr; ++i) {
        if (std::strcmp(features[i]->URI, uri) == 0) {
            return features[i]->data;
        }
    }
    return nullptr;
}

// A float option the host passes (its URI given); 0 when it passes none.
float floatOption(const LV2_Feature* const* features, const char* uri) {
    const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map));
    const auto* options =
        static_cast<const LV2_Options_Option*>(findFeature(features, LV2_OPTIONS__options));
    if (map == nullptr || options == nullptr) {
        return 0.0f;
    }
    const LV2_URID key = map->map(map->handle, uri);
    const LV2_URID floatType = map->map(map->handle, "http://lv2plug.in/ns/ext/atom#Float");
    for (const LV2_Options_Option* o = options; o->key != 0; ++o) {
        if (o->key == key && o->type == floatType && o->size == sizeof(float) &&
            o->value != nullptr) {
            float value;
            std::memcpy(&value, o->value, sizeof value);
            return value;
        }
    }
    return 0.0f;
}

// The host's sample rate from its options, for the texts of rate-dependent kinds.
float sampleRateOption(const LV2_Feature* const* features) {
    const float rate = floatOption(features, LV2_PARAMETERS__sampleRate);
    return rate > 0.0f ? rate : kDefaultSampleRate;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    void* parent = const_cast<void*>(findFeature(features, LV2_UI__parent));
    if (pluginUri == nullptr || std::strcmp(pluginUri, kPluginUri) != 0 || parent == nullptr ||
        write == nullptr || widget == nullptr) {
        return nullptr;
    }
    const auto* touch = static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch));
    const auto* resize = static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize));
    Lv2Editor* editor = nullptr;
    // Nothing may escape into the host, not even a failed allocation.
    try {
        editor = new Lv2Editor(write, controller, touch, sampleRateOption(features));
    } catch (...) {
        return nullptr;
    }
    if (!editor->open(parent, floatOption(features, LV2_UI__scaleFactor))) {
        delete editor;
        return nullptr;
    }
    *widget = editor->widget();
    if (resize != nullptr) {
        resize->ui_resize(resize->handle, editor->width(), editor->height());
    }
    return editor;
}

void cleanup(LV2UI_Handle handle) {
    delete static_cast<Lv2Editor*>(handle);
}

void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format,
               const void* buffer) {
    static_cast<Lv2Editor*>(handle)->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle) {
    static_cast<Lv2Editor*>(handle)->idle();
    return 0;
}

const LV2UI_Idle_Interface kIdleInterface = {idle};

const void* extensionData(const char* uri) {
    return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}

const LV2UI_Descriptor kDescriptor = {kUiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace
}  // namespace orvanta::lv2

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {
    return index == 0 ? &orvanta::lv2::kDescriptor : nullptr;
}
