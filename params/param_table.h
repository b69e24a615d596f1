// The working parameter table of one plug-in object: the mapping between the host's normalized
// values and the real values the engine reads, and the texts that name and show each parameter.
#pragma once

#include <atomic>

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

    void setParameter(int index, float value);
    float getParameter(int index) const;
    // The text operations write at most 8 characters and a terminating zero.
    void getParameterName(int index, char* text) const;
    void getParameterLabel(int index, char* text) const;
    // An index outside 0..14 leaves text untouched.
    void getParameterDisplay(int index, char* text, float sampleRate) const;

    // No index check: callers pass 0..14.
    float getRealValue(int index) const {
        // The audio thread reads while another thread may set: one whole 32-bit load.
        return std::atomic_ref<float>(const_cast<float&>(rows_[index].realValue))
            .load(std::memory_order_relaxed);
    }
    bool isReadOnly(int index) const { return rows_[index].readOnly != 0; }
    void updateRealValue(int index, float value);

    const ParamDesc& row(int index) const { return rows_[index]; }

  private:
    ParamDesc rows_[kNumParams];
    std::atomic<float> normalizedValues_[kNumParams];
    ParamChangeListener* listener_ = nullptr;
};

}  // namespace orvanta
