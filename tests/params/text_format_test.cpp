// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "params/text_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "tests/params/text_buffer.h"

namespace orvanta {
namespace {

using test::TextBuffer;

// Table-driven checks of the conversions from floats, levels, periods, sample counts and integers
// to short display strings. Each case writes into a fresh marker-filled TextBuffer, compares the
// text, then uses isBoundedCopy to confirm zeros through position maxLen and untouched markers
// after it. Two limits act separately: sign, integer digits and, for floats, the point must fit in
// eight characters or the text becomes "Huge!", and maxLen then cuts whatever text resulted.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct FloatCase {
    float value;
    const char* expected;
};

// Digits are cut, not rounded: 0.999999f is stored as about 0.99999899, so six decimals give
// 0.999998. The sign and the point use up places too, which is why -0.5f keeps five decimals and
// 1234567.0f ends in a bare point.
TEST(FloatToString, EightCharactersWithTruncatedFraction) {
    const FloatCase cases[] = {
        {0.0f, "0.000000"},
        {-0.0f, "0.000000"},
        {0.5f, "0.500000"},
        {1.0f, "1.000000"},
        {16.0f, "16.00000"},
        {0.1f, "0.100000"},
        // The float nearest 0.29 lies just below it: truncation keeps the nines.
        {0.29f, "0.289999"},
        {0.999999f, "0.999998"},
        {12345.678f, "12345.67"},
        {-40.0f, "-40.0000"},
        {-0.5f, "-0.50000"},
        {1234567.0f, "1234567."},
        {9999999.0f, "9999999."},
        {-999999.0f, "-999999."},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.value);
        TextBuffer buffer;
        float2string(c.value, buffer.data(), 8);
        EXPECT_EQ(buffer.text(), c.expected);
        EXPECT_TRUE(buffer.isBoundedCopy(8));
    }
}

// 99999999.0f has no exact float and is stored as 100000000.0f, so it repeats the case after it.
// NaN has no digits to show and shares the text of the infinities.
TEST(FloatToString, HugeWhenTheIntegerPartDoesNotFit) {
    const float cases[] = {
        10000000.0f,  // eight integer digits leave no room for the point
        99999999.0f, 100000000.0f, 1e30f, kInf,
        -1000000.0f,  // seven digits beside the minus sign
        -9999999.0f, -10000000.0f, -kInf, kNaN,
    };
    for (float value : cases) {
        SCOPED_TRACE(value);
        TextBuffer buffer;
        float2string(value, buffer.data(), 8);
        EXPECT_EQ(buffer.text(), "Huge!");
        EXPECT_TRUE(buffer.isBoundedCopy(8));
    }
}

// The cut comes after the text is chosen: 16.0f with maxLen 0 gives an empty string, not "Huge!",
// and 1e30f with maxLen 2 gives the first two letters of "Huge!".
TEST(FloatToString, CutAfterMaximumLength) {
    const struct {
        float value;
        int maxLen;
        const char* expected;
    } cases[] = {
        {0.5f, 3, "0.5"},
        {-40.0f, 1, "-"},
        {1e30f, 2, "Hu"},
        {16.0f, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new buffer per case matters: bytes left by a longer text would break the marker check
        // for a shorter maxLen.
        TextBuffer buffer;
        float2string(c.value, buffer.data(), c.maxLen);
        EXPECT_EQ(buffer.text(), c.expected);
        EXPECT_TRUE(buffer.isBoundedCopy(c.maxLen));
    }
}

// The level is 20 * log10(value), and the expected digits rely on float arithmetic. For 2.0f the
// exact level is 6.02059991, which would be cut to 6.020599; the float logarithm rounds up to
// 0.30103001 and yields 6.020600.
TEST(DecibelToString, MinusInfinityAtZeroOrBelowElseDecimalOfDecibels) {
    const FloatCase cases[] = {
        {0.0f, "-oo"},      {-1.0f, "-oo"},      {-kInf, "-oo"},     {1.0f, "0.000000"},
        {0.1f, "-20.0000"}, {0.01f, "-40.0000"}, {0.5f, "-6.02060"}, {0.333f, "-9.55111"},
        {2.0f, "6.020600"}, {1e30f, "600.0000"},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.value);
        TextBuffer buffer;
        dB2string(c.value, buffer.data(), 8);
        EXPECT_EQ(buffer.text(), c.expected);
        EXPECT_TRUE(buffer.isBoundedCopy(8));
    }
}

struct RateCase {
    float samples;
    float sampleRate;
    const char* expected;
};

// Computes sampleRate / samples, so 44100 / 100 gives 441. A period of zero is expected as zero
// rather than as an infinite frequency, while a tiny one overflows the digits.
TEST(HertzToString, SampleRateOverPeriod) {
    const RateCase cases[] = {
        {0.0f, 44100.0f, "0.000000"},    {100.0f, 44100.0f, "441.0000"},
        {100.0f, 48000.0f, "480.0000"},  {44100.0f, 44100.0f, "1.000000"},
        {-100.0f, 44100.0f, "-441.000"}, {1e-30f, 44100.0f, "Huge!"},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.samples) + " at " + std::to_string(c.sampleRate));
        TextBuffer buffer;
        Hz2string(c.samples, buffer.data(), 8, c.sampleRate);
        EXPECT_EQ(buffer.text(), c.expected);
        EXPECT_TRUE(buffer.isBoundedCopy(8));
    }
}

// Computes samples * 1000 / sampleRate; one sample at 44100 lasts 0.0226757 ms and is cut to
// 0.022675.
TEST(MillisecondsToString, LengthInSamplesAtSampleRate) {
    const RateCase cases[] = {
        {441.0f, 44100.0f, "10.00000"},
        {0.0f, 44100.0f, "0.000000"},
        {48000.0f, 48000.0f, "1000.000"},
        {1.0f, 44100.0f, "0.022675"},
        {std::numeric_limits<float>::max(), 1.0f, "Huge!"},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.samples) + " at " + std::to_string(c.sampleRate));
        TextBuffer buffer;
        ms2string(c.samples, buffer.data(), 8, c.sampleRate);
        EXPECT_EQ(buffer.text(), c.expected);
        EXPECT_TRUE(buffer.isBoundedCopy(8));
    }
}

// The width test counts eight characters whatever maxLen is, so 12345 with maxLen 3 is cut to 123
// and does not turn into "Huge!".
TEST(IntToString, DigitsWithoutLeadingZerosHugeWhenTooWide) {
    const struct {
        int value;
        int maxLen;
        const char* expected;
    } cases[] = {
        {0, 8, "0"},
        {42, 8, "42"},
        {-42, 8, "-42"},
        {99999999, 8, "99999999"},
        {100000000, 8, "Huge!"},
        {INT_MAX, 8, "Huge!"},
        {-9999999, 8, "-9999999"},
        // Eight digits and a sign would lose a digit to the cut: a wrong number.
        {-10000000, 8, "Huge!"},
        {INT_MIN, 8, "Huge!"},
        {12345, 3, "123"},
        {12345, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " maxLen " + std::to_string(c.maxLen));
        TextBuffer buffer;
        int2string(c.value, buffer.data(), c.maxLen);
        EXPECT_EQ(buffer.text(), c.expected);
        EXPECT_TRUE(buffer.isBoundedCopy(c.maxLen));
    }
}

}  // namespace
}  // namespace orvanta
