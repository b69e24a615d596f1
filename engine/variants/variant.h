// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The instrument this library is built as: the type Variant, the one place that picks a
// variant's rules, written by the build from the instrument's declaration.
// No include guard: the render loop includes it again for each instruction set, which the
// variant's own header needs for its vector form.

#include "orvanta_engine_variant.h"
