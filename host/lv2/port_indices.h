// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The ports' lv2:index values, checked in the plug-in's own data before lilv is asked about its
// ports. lilv sizes its port table by the largest index it reads: an index of -1 or 4000000000
// makes it clear gigabytes of memory, a duplicate index merges two ports into one, and a
// missing one leaves the plug-in with no ports at all.
#pragma once

#include <lilv/lilv.h>

#include <string>

namespace orvanta::host {

// More ports than any plug-in has: an index at or above this is out of range; below it and
// still past the last port, it leaves an index missing.
inline constexpr long long kMaxLv2Ports = 65536;

// Empty when every lv2:port of the plug-in has one integer lv2:index and a symbol, and the
// indices are 0 to N-1 for N ports, each once. Otherwise the first fault, in one line, such as
// "port 'gain' has lv2:index -1, outside 0 to 2 for its 3 ports" or "no port has lv2:index 0 (of 0
// to 2)".
std::string portIndexFault(LilvWorld* world, const LilvPlugin* plugin);

}  // namespace orvanta::host
