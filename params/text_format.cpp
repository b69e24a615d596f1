// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "params/text_format.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "params/text_copy.h"

namespace orvanta {

namespace {

constexpr char kHugeText[] = "Huge!";
constexpr int kDecimalWidth = 8;

}  // namespace

void float2string(float value, char* text, int maxLen) {
    const double v = value;
    const bool negative = v < 0.0;
    const double magnitude = negative ? -v : v;
    // The integer part must leave room for the point: seven digits, or six beside a minus sign.
    // Cutting leading digits instead would show a wrong number. NaN lands here as well.
    const double firstTooWide = negative ? 1e6 : 1e7;
    if (!(magnitude < firstTooWide)) {
        copyText(text, kHugeText, maxLen);
        return;
    }

    int count = negative ? 1 : 0;
    count += 1;  // the point

    char integerDigits[kDecimalWidth];
    int numIntegerDigits = 0;
    auto n = static_cast<std::uint32_t>(magnitude);
    do {
        integerDigits[numIntegerDigits++] = static_cast<char>('0' + n % 10);
        ++count;
        n /= 10;
    } while (n >= 1 && count < kDecimalWidth);

    char whole[kDecimalWidth + 1];
    int length = 0;
    if (negative) {
        whole[length++] = '-';
    }
    while (numIntegerDigits > 0) {
        whole[length++] = integerDigits[--numIntegerDigits];
    }
    whole[length++] = '.';

    if (count < kDecimalWidth) {
        // The first k decimals of the fraction, truncated: produced from the last one.
        const int k = kDecimalWidth - count;
        double m = std::fmod(magnitude, 1.0) * std::pow(10.0, k);
        for (int i = k - 1; i >= 0; --i) {
            whole[length + i] =
                m > 0.0 ? static_cast<char>('0' + static_cast<int>(std::fmod(m, 10.0))) : '0';
            m /= 10.0;
        }
        length += k;
    }
    whole[length] = '\0';
    copyText(text, whole, maxLen);
}

void dB2string(float value, char* text, int maxLen) {
    if (value <= 0.0f) {
        copyText(text, "-oo", maxLen);
        return;
    }
    // The logarithm rounded once to single precision: C libraries' own single-precision
    // log10 differ in the last place, and so would the text.
    const float decibels = 20.0f * static_cast<float>(std::log10(static_cast<double>(value)));
    float2string(decibels, text, maxLen);
}

void Hz2string(float samples, char* text, int maxLen, float sampleRate) {
    if (samples == 0.0f) {
        float2string(0.0f, text, maxLen);
        return;
    }
    float2string(sampleRate / samples, text, maxLen);
}

void ms2string(float samples, char* text, int maxLen, float sampleRate) {
    const double milliseconds = static_cast<double>(samples) * 1000.0 / sampleRate;
    if (!(std::fabs(milliseconds) <= std::numeric_limits<float>::max())) {
        copyText(text, kHugeText, maxLen);
        return;
    }
    float2string(static_cast<float>(milliseconds), text, maxLen);
}

void int2string(int value, char* text, int maxLen) {
    // Nine characters would be needed: eight digits beside a minus sign, or nine digits.
    if (value >= 100000000 || value < -9999999) {
        copyText(text, kHugeText, maxLen);
        return;
    }
    char reversed[kDecimalWidth];
    int numDigits = 0;
    const bool negative = value < 0;
    int magnitude = negative ? -value : value;
    do {
        reversed[numDigits++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);

    char whole[kDecimalWidth + 2];
    int length = 0;
    if (negative) {
        whole[length++] = '-';
    }
    while (numDigits > 0) {
        whole[length++] = reversed[--numDigits];
    }
    whole[length] = '\0';
    copyText(text, whole, maxLen);
}

}  // namespace orvanta
