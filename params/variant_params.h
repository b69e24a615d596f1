// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The constant parameter table of the instrument this library is built as.
#pragma once

#include "params/param_desc.h"

namespace orvanta {

extern const ParamDesc (&kVariantParams)[kNumParams];

}  // namespace orvanta
