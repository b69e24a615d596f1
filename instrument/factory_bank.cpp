// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instrument/factory_bank.h"

#include <cstddef>

namespace orvanta {

// Writes a whole sound into the parameter table value by value, then stores its number and raises
// the changed flag last. An index outside the bank changes nothing.
bool FactoryBank::select(int index) {
    if (index < 0 || index >= static_cast<int>(presets_.presets.size())) {
        return false;
    }
    const FactoryPreset& preset = presets_.presets[static_cast<std::size_t>(index)];
    for (int i = 0; i < kNumParams; ++i) {
        parameters_.setParameter(i, preset.values[i]);
    }
    current_.store(index, std::memory_order_relaxed);
    changed_.store(true, std::memory_order_release);
    return true;
}

void FactoryBank::restore(const std::array<float, kNumParams>& values, int preset) {
    for (int i = 0; i < kNumParams; ++i) {
        parameters_.setParameter(i, values[static_cast<std::size_t>(i)]);
    }
    current_.store(preset, std::memory_order_relaxed);
    // Release pairs with the exchange in takeChanged(): a thread that sees the flag also sees the
    // number stored before it.
    changed_.store(true, std::memory_order_release);
}

}  // namespace orvanta
