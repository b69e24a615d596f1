#include "params/param_table.h"

#include <climits>
#include <cmath>

#include "platform/vst/text_copy.h"
#include "platform/vst/text_format.h"

namespace orvanta {

namespace {

constexpr int kParamTextLength = 8;
// Changes smaller than this are repeats of the same value and stop before any work.
constexpr double kChangeThreshold = 0.00001;

bool isValidIndex(int index) {
    return index >= 0 && index < kNumParams;
}

// Truncates toward zero for the integer texts; values no int holds (and NaN) become a value
// that int2string shows as "Huge!" instead of an undefined conversion.
int truncateForText(double value) {
    if (!(value > -1e9 && value < 1e9)) {
        return value < 0.0 ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(value);
}

}  // namespace

ParamTable::ParamTable(const ParamDesc (&rows)[kNumParams]) : rows_{} {
    for (const ParamDesc& row : rows) {
        if (!isValidIndex(row.index)) {
            continue;
        }
        rows_[row.index] = row;
        rows_[row.index].realValue = row.defaultValue;
    }
    // Start from the defaults' own normalized values, so that a host restoring a saved value
    // that differs from the default (even a saved 0) is never taken for a repeat.
    for (int i = 0; i < kNumParams; ++i) {
        normalizedValues_[i].store(getParameter(i), std::memory_order_relaxed);
    }
}

void ParamTable::setParameter(int index, float value) {
    if (!isValidIndex(index) || rows_[index].readOnly != 0) {
        return;
    }
    // NaN or an infinity would reach the engine as a real value no formula can recover from.
    if (!std::isfinite(value)) {
        return;
    }
    const float difference = normalizedValues_[index].load(std::memory_order_relaxed) - value;
    if (std::fabs(static_cast<double>(difference)) < kChangeThreshold) {
        return;
    }
    updateRealValue(index, value);
    normalizedValues_[index].store(value, std::memory_order_relaxed);
    if (listener_ != nullptr) {
        listener_->parameterChanged(index, value);
    }
}

float ParamTable::getParameter(int index) const {
    if (!isValidIndex(index)) {
        return 0.0f;
    }
    const ParamDesc& row = rows_[index];
    const double v = getRealValue(index);
    const double min = row.minValue;
    const double range = static_cast<double>(row.maxValue) - min;
    if (row.kind == ParamKind::Logarithmic) {
        const auto a = static_cast<float>((v - min) / range * 9.0 + 1.0);
        return std::log10(a);
    }
    return static_cast<float>((v - min) / range);
}

void ParamTable::getParameterName(int index, char* text) const {
    copyText(text, isValidIndex(index) ? rows_[index].name : "", kParamTextLength);
}

void ParamTable::getParameterLabel(int index, char* text) const {
    copyText(text, isValidIndex(index) ? rows_[index].label : "", kParamTextLength);
}

void ParamTable::getParameterDisplay(int index, char* text, float sampleRate) const {
    if (!isValidIndex(index)) {
        return;
    }
    const float v = getRealValue(index);
    switch (rows_[index].kind) {
        case ParamKind::Linear:
        case ParamKind::Logarithmic:
            float2string(v, text, kParamTextLength);
            break;
        case ParamKind::Decibel:
            dB2string(v, text, kParamTextLength);
            break;
        case ParamKind::Hertz:
            Hz2string(v, text, kParamTextLength, sampleRate);
            break;
        case ParamKind::Milliseconds:
            ms2string(v, text, kParamTextLength, sampleRate);
            break;
        case ParamKind::Percent:
            int2string(truncateForText(static_cast<double>(v) * 100.0), text, kParamTextLength);
            break;
        case ParamKind::Integer:
            int2string(truncateForText(v), text, kParamTextLength);
            break;
        case ParamKind::Switch:
            copyText(text, v == 0.0f ? "Off" : "On", kParamTextLength);
            break;
        default:
            copyText(text, "", kParamTextLength);
            break;
    }
}

void ParamTable::updateRealValue(int index, float value) {
    const ParamDesc& row = rows_[index];
    const double x = value;
    const double min = row.minValue;
    const double range = static_cast<double>(row.maxValue) - min;
    float real;
    switch (row.kind) {
        case ParamKind::Integer:
            real = std::floor(static_cast<float>(min + x * range + 0.5));
            break;
        case ParamKind::Logarithmic: {
            const float p = std::pow(10.0f, value);
            real = static_cast<float>(min + (static_cast<double>(p) - 1.0) / 9.0 * range);
            break;
        }
        case ParamKind::Switch:
            real = value < 0.5f ? 0.0f : 1.0f;
            break;
        default:
            real = static_cast<float>(min + x * range);
            break;
    }
    std::atomic_ref<float>(rows_[index].realValue).store(real, std::memory_order_relaxed);
}

}  // namespace orvanta
