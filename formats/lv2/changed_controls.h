// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The control ports as the last run found them: each run compares every port's value with the
// one taken before and hands on only those that changed, so that an unchanged port costs one
// compare and no conversion. A host may write a port at any time between runs; no value is
// trusted to stay.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "params/param_desc.h"

namespace orvanta::lv2 {

class ChangedControls {
  public:
    ChangedControls() {
        for (int i = 0; i < kNumParams; ++i) {
            ports_[i] = &taken_[i];
        }
    }

    // A port connected (again) is taken at the next run, whatever its value; one not connected
    // reads its last value, so it never changes.
    void connect(int index, const float* data) {
        ports_[index] = data != nullptr ? data : &taken_[index];
        if (data != nullptr) {
            forced_ |= 1u << index;
        }
    }

    // Calls take(index, value) for each port whose value differs from the last one taken, in
    // port order. Values are compared by their bits: a port left at NaN is not taken again at
    // every run.
    template <typename Take>
    void takeChanged(Take&& take) {
        // The usual run changes nothing: one pass that only gathers the differences.
        std::uint32_t differs = forced_;
#pragma GCC unroll 16
        for (int i = 0; i < kNumParams; ++i) {
            differs |= bitsOf(*ports_[i]) ^ bitsOf(taken_[i]);
        }
        if (differs == 0) {
            return;
        }
        for (int i = 0; i < kNumParams; ++i) {
            const float value = *ports_[i];
            if (bitsOf(value) != bitsOf(taken_[i]) || (forced_ & (1u << i)) != 0) {
                taken_[i] = value;
                take(i, value);
            }
        }
        forced_ = 0;
    }

  private:
    static std::uint32_t bitsOf(float value) {
        return std::bit_cast<std::uint32_t>(value);
    }

    std::array<const float*, kNumParams> ports_;
    // The values taken last; a port not connected points at its own.
    std::array<float, kNumParams> taken_{};
    std::uint32_t forced_ = 0;
    static_assert(kNumParams <= 32);
};

}  // namespace orvanta::lv2
