// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The factory sounds of an instrument and which of them is current: selecting one sets every
// parameter of the instrument to it, through its parameter table, so an editor hears of each.
#pragma once

#include <array>
#include <atomic>

#include "params/param_desc.h"
#include "params/param_table.h"
#include "presets/preset_bank.h"

namespace orvanta {

class FactoryBank {
  public:
    // The bank and the table must outlive this.
    FactoryBank(const PresetBank& presets, ParamTable& parameters)
        : presets_(presets), parameters_(parameters) {}

    FactoryBank(const FactoryBank&) = delete;
    FactoryBank& operator=(const FactoryBank&) = delete;

    // Any thread. False for an index outside the bank.
    bool select(int index);
    // Sets every parameter to `values` (a sound kept from an earlier run) and names `preset` (or
    // -1) as the factory sound it came from.
    void restore(const std::array<float, kNumParams>& values, int preset);
    int current() const { return current_.load(std::memory_order_relaxed); }
    // Whether the current sound changed since the last call.
    bool takeChanged() { return changed_.exchange(false, std::memory_order_acq_rel); }
    const PresetBank& presets() const { return presets_; }

  private:
    const PresetBank& presets_;
    ParamTable& parameters_;
    std::atomic<int> current_{-1};
    std::atomic<bool> changed_{false};
};

}  // namespace orvanta
