// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The instrument this library is built as: the one place that picks a variant's rules.
#pragma once

#include <type_traits>

#include "engine/variants/additive.h"
#include "engine/variants/subtractive.h"
#include "params/synth_variant.h"

namespace orvanta {

using Variant =
    std::conditional_t<kSynthVariant == SynthVariant::Subtractive, Subtractive, Additive>;

}  // namespace orvanta
