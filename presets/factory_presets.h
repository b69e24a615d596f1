// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The factory preset files, built into every program that offers them.
#pragma once

#include <string_view>

namespace orvanta {

// The text of the preset file of the instrument with this effect name (its declared name), or an
// empty view for any other name.
std::string_view factoryPresetText(std::string_view instrument);
// The file's name in the source tree, for messages.
std::string_view factoryPresetSource(std::string_view instrument);

}  // namespace orvanta
