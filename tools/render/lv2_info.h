// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What "--info" prints about an LV2 plug-in.
#pragma once

#include <string>

#include "host/lv2/lv2_instance.h"

namespace orvanta {

// URI, name, class, version, bundle, features, UIs and every port with its kind, symbol, name,
// range, default, unit and properties, one item per line.
std::string lv2InfoText(const host::Lv2Instance& plugin);

}  // namespace orvanta
