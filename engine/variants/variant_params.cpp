// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The instrument's constant table: its rows are kept with the rest of what makes its variant.
#include "params/variant_params.h"
#include "engine/variants/variant.h"

namespace orvanta {

const ParamDesc (&kVariantParams)[kNumParams] = Variant::kParams;

}  // namespace orvanta
