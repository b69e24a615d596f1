// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "host/lv2/urid_map.h"

namespace orvanta::host {

// Numbers URIs from 1 upwards and turns numbers back into URIs, under one mutex. Both C callbacks
// carry this object's address as their handle, so it must outlive their users.
UridMap::UridMap() {
    map_.handle = this;
    map_.map = [](LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<UridMap*>(handle)->map(uri);
    };
    unmap_.handle = this;
    unmap_.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID urid) {
        return static_cast<UridMap*>(handle)->unmap(urid);
    };
}

LV2_URID UridMap::map(const char* uri) {
    if (uri == nullptr) {
        return 0;
    }
    const std::lock_guard lock(mutex_);
    // The number offered is used only for a new URI: after two entries a third gets 3, while a
    // repeat keeps its own.
    const auto [entry, added] = ids_.try_emplace(uri, static_cast<LV2_URID>(uris_.size() + 1));
    if (added) {
        uris_.push_back(&entry->first);
    }
    return entry->second;
}

const char* UridMap::unmap(LV2_URID urid) {
    const std::lock_guard lock(mutex_);
    return urid >= 1 && urid <= uris_.size() ? uris_[urid - 1]->c_str() : nullptr;
}

}  // namespace orvanta::host
