// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Lunder's table: its rows are kept with the rest of what makes the instrument.
#include "engine/variants/additive.h"
#include "params/variant_params.h"

namespace orvanta {

const ParamDesc (&kVariantParams)[kNumParams] = Additive::kParams;

}  // namespace orvanta
