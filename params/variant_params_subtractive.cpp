// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Korvel's table: its rows are kept with the rest of what makes the instrument.
#include "engine/variants/subtractive.h"
#include "params/variant_params.h"

namespace orvanta {

const ParamDesc (&kVariantParams)[kNumParams] = Subtractive::kParams;

}  // namespace orvanta
