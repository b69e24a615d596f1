// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The Turtle files of an instrument's bundle, written from its parameter table at build time so
// that the ports' names, ranges and defaults are always the table's.
#pragma once

#include <string>

#include "params/param_desc.h"
#include "platform/lv2/port_symbol.h"

namespace orvanta::lv2 {

struct BundleFiles {
    std::string pluginUri;
    std::string uiUri;     // empty: the bundle has no UI
    std::string name;      // doap:name
    std::string vendor;    // the maintainer's foaf:name
    std::string product;   // the lv2:project's doap:name
    std::string binary;    // the plug-in's file name inside the bundle
    std::string uiBinary;  // the UI's file name inside the bundle
    std::string ttl;       // the plug-in's Turtle file name
    int minorVersion = 0;
    int microVersion = 0;
};

std::string manifestTtl(const BundleFiles& bundle);
std::string pluginTtl(const BundleFiles& bundle, const ParamDesc (&rows)[kNumParams]);

}  // namespace orvanta::lv2
