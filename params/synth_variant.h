// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The variant this library is built as: kSynthVariant, one of SynthVariant, written by the build
// from the instrument's declaration (orvanta_add_instrument).
#pragma once

#include "orvanta_variant.h"
