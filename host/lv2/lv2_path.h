// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// LV2_PATH as lilv can use it. lilv turns each entry into a file URI and cannot make one of a
// relative path: it reports an invalid URI and then crashes. So every relative entry is made
// absolute against the current folder before lilv sees the list.
#pragma once

#include <string>

namespace orvanta::host {

// The list with each relative entry prefixed by folder (an absolute path). Entries that start
// with "/", "~" or "$" are left as they are (lilv expands the last two itself); empty entries
// are dropped.
std::string absoluteLv2Path(const std::string& list, const std::string& folder);

}  // namespace orvanta::host
