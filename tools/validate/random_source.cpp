// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/random_source.h"

#include <array>
#include <limits>

namespace orvanta::validate {

// Builds repeatable generators and draws test values from them. makeRng folds both halves of the
// seed and of the name's hash into a seed sequence, so equal seed and name give equal draws. The
// other functions advance the generator they are handed, so adding or reordering a call shifts the
// values drawn after it.
Rng makeRng(std::uint64_t seed, std::string_view stream) {
    // FNV-1a of the stream name, mixed with the seed.
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : stream) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(hash),
                           static_cast<std::uint32_t>(hash >> 32)};
    return Rng(sequence);
}

int randomInt(Rng& rng, int lowest, int highest) {
    return std::uniform_int_distribution<int>(lowest, highest)(rng);
}

float randomUnit(Rng& rng) {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
}

bool chance(Rng& rng, double probability) {
    return std::bernoulli_distribution(probability)(rng);
}

float randomParameterValue(Rng& rng, bool sane) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr std::array<float, 7> kInsane = {
        -1.0f, 2.0f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), kInfinity, -kInfinity,
    };
    // With sane false, half the values are still sane. With sane true, the first chance is not
    // drawn at all.
    if (sane || chance(rng, 0.5)) {
        // The ends of the range are where mappings most often go wrong.
        if (chance(rng, 0.1)) {
            return chance(rng, 0.5) ? 0.0f : 1.0f;
        }
        return randomUnit(rng);
    }
    // randomInt includes its upper end, hence size() - 1.
    return kInsane[static_cast<std::size_t>(randomInt(rng, 0, kInsane.size() - 1))];
}

}  // namespace orvanta::validate
