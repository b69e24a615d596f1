// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The working parameter table of one plug-in object: the mapping between the host's normalized
// values and the real values the engine reads, and the texts that name and show each parameter.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

#include "params/param_desc.h"
#include "params/variant_params.h"

namespace orvanta {

// Told of every accepted change, after the real value is stored.
class ParamChangeListener {
  public:
    virtual void parameterChanged(int index, float normalizedValue) = 0;

  protected:
    ~ParamChangeListener() = default;
};

class ParamTable {
  public:
    // Rows are placed by their index; every real value starts at its default.
    explicit ParamTable(const ParamDesc (&rows)[kNumParams] = kVariantParams);

    ParamTable(const ParamTable&) = delete;
    ParamTable& operator=(const ParamTable&) = delete;

    void setListener(ParamChangeListener* listener) { listener_ = listener; }

    // Drops NaN, infinities and values whose real value a float cannot hold, and repeats: a
    // value within 0.00001 of the last accepted one (before the first change, of the default's
    // position, and only when it gives the default's real value).
    void setParameter(int index, float value);
    // Always finite; given back to setParameter of a fresh table, it restores the same real value.
    float getParameter(int index) const;
    // The text operations write at most 8 characters and a terminating zero.
    void getParameterName(int index, char* text) const;
    void getParameterLabel(int index, char* text) const;
    // An index outside 0..14 leaves text untouched.
    void getParameterDisplay(int index, char* text, float sampleRate) const;

    // No index check: callers pass 0..14.
    float getRealValue(int index) const {
        // The audio thread reads while another thread may set: one whole load.
        return realOf(state_[index].load(std::memory_order_relaxed));
    }
    bool isReadOnly(int index) const { return rows_[index].readOnly != 0; }
    // Maps value by the row's kind and stores it as the real value; the last accepted
    // normalized value stays as it is.
    void updateRealValue(int index, float value);
    // Stores a real value as it is, for formats whose hosts speak in real values: the
    // normalized value becomes the one getParameter answers for it. A value that is not
    // finite, or repeats the current real value, changes nothing; a read-only row ignores it.
    // Tells the listener of each change, as setParameter does.
    void setRealValue(int index, float real);

    // The row as the table was given it (its realValue field is the default's): the current
    // real value is getRealValue's.
    const ParamDesc& row(int index) const { return rows_[index]; }

  private:
    // The last accepted normalized value and the real value it gave, in one word, so that
    // checking a change against the first and storing both is one atomic step. Until a
    // parameter is first changed its normalized half is NaN.
    using State = std::uint64_t;
    static State pack(float normalized, float real) {
        return (State{std::bit_cast<std::uint32_t>(normalized)} << 32) |
               std::bit_cast<std::uint32_t>(real);
    }
    static float normalizedOf(State state) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(state >> 32));
    }
    static float realOf(State state) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(state));
    }

    float mapToReal(int index, float value) const;
    float normalizedFromReal(int index, float real) const;

    ParamDesc rows_[kNumParams];
    std::atomic<State> state_[kNumParams];
    ParamChangeListener* listener_ = nullptr;

    static_assert(std::atomic<State>::is_always_lock_free);
};

}  // namespace orvanta
