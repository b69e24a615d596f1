// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "host/lv2/lv2_ui_host.h"

#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include "host/plugin_file_check.h"

namespace orvanta::host {

// Loads a plug-in's X11 UI and plays the host's side towards it. open picks the UI, checks and
// loads its library, finds the descriptor, builds the feature list, instantiates the UI and then
// sends the control values through portEvent. The callbacks given to the UI receive the host
// object back as their handle or controller and append to calls_. An early return destroys the
// half-built host, and its destructor releases only what had been reached.
std::unique_ptr<Lv2UiHost> Lv2UiHost::open(const Lv2Instance& plugin, void* parent,
                                           std::string& error, float scaleFactor) {
    const Lv2UiInfo* chosen = nullptr;
    // chosen points into this vector, so it has to live until open returns.
    const std::vector<Lv2UiInfo> uis = plugin.uis();
    for (const Lv2UiInfo& ui : uis) {
        if (ui.type == LV2_UI__X11UI) {
            chosen = &ui;
            break;
        }
    }
    if (chosen == nullptr) {
        // Appended: GCC 12 at -O3 takes the insert of "'" + uri for an overlapping copy.
        error.assign(1, '\'');
        error += plugin.uri();
        error += "' has no X11 UI";
        return nullptr;
    }
    // The same check as for the DSP binary: a damaged library would crash dlopen.
    if (!checkPluginFile(chosen->binaryPath, error)) {
        return nullptr;
    }
    std::unique_ptr<Lv2UiHost> host(new Lv2UiHost);
    // RTLD_NOW makes an unresolved symbol fail here, with a reason to report, instead of at some
    // later call. RTLD_LOCAL keeps the UI's symbols from resolving those of libraries loaded
    // later.
    host->library_ = dlopen(chosen->binaryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (host->library_ == nullptr) {
        const char* reason = dlerror();
        error = "'" + chosen->binaryPath + "': " + (reason != nullptr ? reason : "cannot load");
        return nullptr;
    }
    using DescriptorFunction = const LV2UI_Descriptor* (*)(std::uint32_t);
    const auto function =
        reinterpret_cast<DescriptorFunction>(dlsym(host->library_, "lv2ui_descriptor"));
    if (function == nullptr) {
        error = "'" + chosen->binaryPath + "' has no lv2ui_descriptor";
        return nullptr;
    }
    // One library can describe several UIs, so the descriptors are walked from 0 until a null one
    // and matched by URI.
    for (std::uint32_t i = 0; const LV2UI_Descriptor* d = function(i); ++i) {
        if (d->URI != nullptr && chosen->uri == d->URI) {
            host->descriptor_ = d;
            break;
        }
    }
    if (host->descriptor_ == nullptr) {
        error = "'" + chosen->binaryPath + "' does not describe " + chosen->uri;
        return nullptr;
    }

    // The callbacks keep this raw address. It stays valid when the unique_ptr is handed to the
    // caller, because the object itself does not move.
    Lv2UiHost* self = host.get();
    self->resize_.handle = self;
    // The lambda captures nothing, so it converts to a C function pointer and finds its object
    // through the handle. A request for 800 by 600 is recorded as {Resize, 800, 600.0f}.
    self->resize_.ui_resize = [](LV2UI_Feature_Handle h, int width, int height) {
        static_cast<Lv2UiHost*>(h)->calls_.push_back(
            {UiCall::Kind::Resize, static_cast<std::uint32_t>(width), static_cast<float>(height)});
        return 0;
    };
    self->touch_.handle = self;
    self->touch_.touch = [](LV2UI_Feature_Handle h, std::uint32_t port, bool grabbed) {
        static_cast<Lv2UiHost*>(h)->calls_.push_back(
            {grabbed ? UiCall::Kind::TouchBegin : UiCall::Kind::TouchEnd, port, 0.0f});
    };
    const LV2_Feature parentFeature = {LV2_UI__parent, parent};
    const LV2_Feature resizeFeature = {LV2_UI__resize, &self->resize_};
    const LV2_Feature touchFeature = {LV2_UI__touch, &self->touch_};
    const LV2_Feature idleFeature = {LV2_UI__idleInterface, nullptr};
    const LV2_Feature mapFeature = {LV2_URID__map, self->urids_.mapFeature()};
    // The scale factor, when given, as the one option (ui:scaleFactor, an atom:Float).
    const float scale = scaleFactor;
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, self->urids_.map(LV2_UI__scaleFactor), sizeof scale,
         self->urids_.map(LV2_ATOM__Float), &scale},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    const LV2_Feature optionsFeature = {LV2_OPTIONS__options,
                                        const_cast<LV2_Options_Option*>(options)};
    // Slot 5 ends the list unless a scale factor fills it; slot 6 then does.
    const LV2_Feature* features[] = {&parentFeature, &resizeFeature, &touchFeature, &idleFeature,
                                     &mapFeature,    nullptr,        nullptr};
    if (scaleFactor > 0.0f) {
        features[5] = &optionsFeature;
    }
    const auto write = [](LV2UI_Controller controller, std::uint32_t port, std::uint32_t size,
                          std::uint32_t format, const void* buffer) {
        auto* h = static_cast<Lv2UiHost*>(controller);
        // Format 0 means a single float for a control port. Other formats, such as atom events,
        // are not recorded.
        if (format == 0 && size == sizeof(float) && buffer != nullptr) {
            h->calls_.push_back({UiCall::Kind::Write, port, *static_cast<const float*>(buffer)});
        }
    };
    const std::string bundle = chosen->bundlePath;
    // The UI may already call write or resize from inside instantiate, so the callbacks are set up
    // before this.
    self->handle_ =
        self->descriptor_->instantiate(self->descriptor_, plugin.uri().c_str(), bundle.c_str(),
                                       write, self, &self->widget_, features);
    if (self->handle_ == nullptr) {
        error = "'" + chosen->uri + "': instantiate gave no UI";
        return nullptr;
    }
    if (self->descriptor_->extension_data != nullptr) {
        self->idleInterface_ = static_cast<const LV2UI_Idle_Interface*>(
            self->descriptor_->extension_data(LV2_UI__idleInterface));
    }
    for (int port : plugin.controlInputs()) {
        self->portEvent(static_cast<std::uint32_t>(port),
                        plugin.controlValue(static_cast<std::uint32_t>(port)));
    }
    return host;
}

// cleanup is code inside the library, so it must run before dlclose unmaps it. handle_ is only set
// after descriptor_, so the descriptor is there whenever the handle is.
Lv2UiHost::~Lv2UiHost() {
    if (handle_ != nullptr && descriptor_->cleanup != nullptr) {
        descriptor_->cleanup(handle_);
    }
    if (library_ != nullptr) {
        dlclose(library_);
    }
}

// A UI without the idle interface cannot ask to be closed, so it counts as open.
bool Lv2UiHost::idle() {
    return idleInterface_ == nullptr || idleInterface_->idle(handle_) == 0;
}

// The UI gets the address of the local value, which is good only during the call. Format 0 marks
// it as a plain float.
void Lv2UiHost::portEvent(std::uint32_t port, float value) {
    if (descriptor_->port_event != nullptr) {
        descriptor_->port_event(handle_, port, sizeof value, 0, &value);
    }
}

}  // namespace orvanta::host
