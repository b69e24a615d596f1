// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "params/param_table.h"

#include <climits>
#include <cmath>
#include <limits>

#include "params/text_copy.h"
#include "params/text_format.h"

namespace orvanta {

namespace {

constexpr int kParamTextLength = 8;
// Changes smaller than this are repeats of the same value and stop before any work.
constexpr double kChangeThreshold = 0.00001;
// Marks a parameter that no change has reached yet.
constexpr float kUntouched = std::numeric_limits<float>::quiet_NaN();
// How far getParameter looks, in steps of one float, for a value that gives the real value back.
constexpr int kRoundTripSteps = 4;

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
    for (int i = 0; i < kNumParams; ++i) {
        state_[i].store(pack(kUntouched, rows_[i].defaultValue), std::memory_order_relaxed);
    }
}

void ParamTable::setParameter(int index, float value) {
    if (!isValidIndex(index) || rows_[index].readOnly != 0) {
        return;
    }
    // NaN, an infinity or a value too large for its real value would reach the engine as a
    // value no formula recovers from, and getParameter could not answer it.
    if (!std::isfinite(value)) {
        return;
    }
    const float real = mapToReal(index, value);
    if (!std::isfinite(real) || !std::isfinite(normalizedFromReal(index, real))) {
        return;
    }
    // Two threads may set the same parameter: only one of them may store its pair at a time,
    // and each compares with the pair that is really there.
    State current = state_[index].load(std::memory_order_acquire);
    do {
        const float last = normalizedOf(current);
        const bool untouched = std::isnan(last);
        // Before the first change the default's own position stands for the last value, but
        // a restored value near it that gives another real value is no repeat.
        const float difference =
            (untouched ? normalizedFromReal(index, realOf(current)) : last) - value;
        if (std::fabs(static_cast<double>(difference)) < kChangeThreshold &&
            (!untouched || real == realOf(current))) {
            return;
        }
    } while (!state_[index].compare_exchange_weak(
        current, pack(value, real), std::memory_order_acq_rel, std::memory_order_acquire));
    if (listener_ != nullptr) {
        listener_->parameterChanged(index, value);
    }
}

float ParamTable::getParameter(int index) const {
    if (!isValidIndex(index)) {
        return 0.0f;
    }
    const State state = state_[index].load(std::memory_order_acquire);
    const float real = realOf(state);
    const float normalized = normalizedFromReal(index, real);
    if (mapToReal(index, normalized) == real) {
        return normalized;
    }
    // Far outside 0..1 the quotient can miss by a rounding step: a neighbour gives the value
    // back, and failing that the value that was accepted does.
    float below = normalized;
    float above = normalized;
    for (int step = 0; step < kRoundTripSteps; ++step) {
        below = std::nextafter(below, -std::numeric_limits<float>::infinity());
        above = std::nextafter(above, std::numeric_limits<float>::infinity());
        for (float candidate : {below, above}) {
            if (std::isfinite(candidate) && mapToReal(index, candidate) == real) {
                return candidate;
            }
        }
    }
    const float accepted = normalizedOf(state);
    return std::isfinite(accepted) ? accepted : normalized;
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
    const float real = mapToReal(index, value);
    State current = state_[index].load(std::memory_order_relaxed);
    while (!state_[index].compare_exchange_weak(current, pack(normalizedOf(current), real),
                                                std::memory_order_acq_rel,
                                                std::memory_order_relaxed)) {
    }
}

void ParamTable::setRealValue(int index, float real) {
    if (!isValidIndex(index) || rows_[index].readOnly != 0 || !std::isfinite(real)) {
        return;
    }
    const float normalized = normalizedFromReal(index, real);
    if (!std::isfinite(normalized)) {
        return;
    }
    State current = state_[index].load(std::memory_order_acquire);
    do {
        if (realOf(current) == real) {
            return;
        }
    } while (!state_[index].compare_exchange_weak(
        current, pack(normalized, real), std::memory_order_acq_rel, std::memory_order_acquire));
    if (listener_ != nullptr) {
        listener_->parameterChanged(index, getParameter(index));
    }
}

float ParamTable::mapToReal(int index, float value) const {
    const ParamDesc& row = rows_[index];
    const double x = value;
    const double min = row.minValue;
    const double range = static_cast<double>(row.maxValue) - min;
    switch (row.kind) {
        case ParamKind::Integer:
            return std::floor(static_cast<float>(min + x * range + 0.5));
        case ParamKind::Logarithmic: {
            // 10 to the power x, rounded once to single precision: the same on every C library.
            const auto p = static_cast<float>(std::pow(10.0, x));
            return static_cast<float>(min + (static_cast<double>(p) - 1.0) / 9.0 * range);
        }
        case ParamKind::Switch:
            return value < 0.5f ? 0.0f : 1.0f;
        default:
            return static_cast<float>(min + x * range);
    }
}

float ParamTable::normalizedFromReal(int index, float real) const {
    const ParamDesc& row = rows_[index];
    const double v = real;
    const double min = row.minValue;
    const double range = static_cast<double>(row.maxValue) - min;
    if (row.kind == ParamKind::Logarithmic) {
        const auto a = static_cast<float>((v - min) / range * 9.0 + 1.0);
        // The base-10 logarithm rounded once to single precision, as on every C library.
        return static_cast<float>(std::log10(static_cast<double>(a)));
    }
    return static_cast<float>((v - min) / range);
}

}  // namespace orvanta
