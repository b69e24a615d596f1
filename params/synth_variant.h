// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The instrument this library is built as, chosen at build time.
#pragma once

namespace orvanta {

enum class SynthVariant { Subtractive, Additive };

#if defined(ORVANTA_VARIANT_SUBTRACTIVE) && !defined(ORVANTA_VARIANT_ADDITIVE)
constexpr SynthVariant kSynthVariant = SynthVariant::Subtractive;
#elif defined(ORVANTA_VARIANT_ADDITIVE) && !defined(ORVANTA_VARIANT_SUBTRACTIVE)
constexpr SynthVariant kSynthVariant = SynthVariant::Additive;
#else
#error "define exactly one of ORVANTA_VARIANT_SUBTRACTIVE and ORVANTA_VARIANT_ADDITIVE"
#endif

}  // namespace orvanta
