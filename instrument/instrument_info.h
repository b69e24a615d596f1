// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What an instrument is called and how hosts know it, free of any plug-in format. The build
// writes one record per instrument from its declaration (orvanta_add_instrument in the top
// CMakeLists.txt): kInstrumentInfo in "orvanta_instrument_info.h" for code built as that
// instrument, and every declared instrument in kDeclaredInstruments ("orvanta_instruments.h").
#pragma once

#include <cstdint>

namespace orvanta {

struct InstrumentInfo {
    const char* name;     // what hosts show, and what its files and targets are called
    const char* vendor;   // who makes it
    const char* product;  // the product it belongs to
    int versionMajor;
    int versionMinor;
    int versionPatch;
    // Hosts of the VST 2.4 format tell plug-ins apart by this number: four characters read as a
    // big-endian number.
    std::int32_t vstUniqueId;
    // The LV2 URIs are ours for good: hosts store them in their sessions.
    const char* lv2Uri;
    const char* lv2UiUri;
    const char* presetFile;  // its factory sounds, as a path in the source tree
};

}  // namespace orvanta
