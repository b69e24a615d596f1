// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The host's URI-to-number map, handed to plug-ins as urid:map and urid:unmap.
#pragma once

#include <lv2/urid/urid.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvanta::host {

class UridMap {
  public:
    UridMap();
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID map(const char* uri);
    // Null for a number that was never handed out.
    const char* unmap(LV2_URID urid);

    LV2_URID_Map* mapFeature() { return &map_; }
    LV2_URID_Unmap* unmapFeature() { return &unmap_; }

  private:
    std::mutex mutex_;
    std::unordered_map<std::string, LV2_URID> ids_;
    std::vector<const std::string*> uris_;  // by number - 1; the keys of ids_ stay in place
    LV2_URID_Map map_;
    LV2_URID_Unmap unmap_;
};

}  // namespace orvanta::host
