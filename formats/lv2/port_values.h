// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What a control port's value means: the parameter's real value, in the unit of its row (seconds,
// hertz, linear gain, 0 or 1), so that a host's generic controls show values a musician reads.
#pragma once

#include "params/param_desc.h"

namespace orvanta::lv2 {

// The real value a port value sets: a switch is on above 0 (lv2:toggled), other values are held
// to the row's range. A value that is not a number gives NaN, which the table ignores.
float realFromPortValue(const ParamDesc& row, float portValue);

}  // namespace orvanta::lv2
