// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Random numbers for the checks: every check draws from its own generator, derived from the
// run's seed and the check's name, so a failure can be reproduced with --seed alone.
#pragma once

#include <cstdint>
#include <random>
#include <string_view>

namespace orvanta::validate {

using Rng = std::mt19937_64;

Rng makeRng(std::uint64_t seed, std::string_view stream);

// Whole number in lowest..highest, both included.
int randomInt(Rng& rng, int lowest, int highest);
// Uniform in [0, 1).
float randomUnit(Rng& rng);
bool chance(Rng& rng, double probability);

// A normalized parameter value a host might send. Sane values lie in 0..1; the others are the
// ones a careless host or a corrupted project gives: -1, 2, +-1e30, NaN and +-infinity.
float randomParameterValue(Rng& rng, bool sane);

}  // namespace orvanta::validate
