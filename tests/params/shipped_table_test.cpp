// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The constant table this instrument ships with: what a host sees right after construction,
// and how the shipped rows map and show the values a host sends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "params/param_table.h"
#include "params/synth_variant.h"
#include "tests/params/text_buffer.h"

namespace orvanta {
namespace {

using test::TextBuffer;

// Pins the shipped parameter table to values written out by hand, with one list of rows for each
// synth variant and the variant's list chosen at compile time. The first test reads a newly built
// table and compares names, ranges, positions and texts row by row. The second applies a few host
// values to new tables and checks the real value, the position and the text that follow. The
// expected numbers are not taken from the table, so a change to a shipped row must be repeated
// here.
struct ShippedRow {
    const char* name;
    const char* label;
    ParamKind kind;
    float defaultValue;
    float minValue;
    float maxValue;
    float normalizedAtStart;  // exact float getParameter answers right after construction
    const char* textAtStart;
};

// Written in hexadecimal to fix the exact float, since the test compares without tolerance. The
// values are about 0.025974 and 0.494949.
constexpr float kLfoDefaultPosition = 0x1.a98ef4p-6f;      // (1 - 0.6) / (16 - 0.6)
constexpr float kSustainDefaultPosition = 0x1.fad40ap-2f;  // (0.5 - 0.01) / (1 - 0.01)

// Rows stand in index order, and a row's place here is the index the test asks for. The starting
// position is (default - min) / (max - min), so Attack gives 0.5 / 2 = 0.25, and fQual, which
// starts at its minimum, gives 0. Decibel rows show 20 * log10 of the value: 0.5 becomes -6.02060.
const ShippedRow kKorvelRows[kNumParams] = {
    {"noise", "", ParamKind::Switch, 0.0f, 0.0f, 1.0f, 0.0f, "Off"},
    {"Tremolo", "", ParamKind::Switch, 1.0f, 0.0f, 1.0f, 1.0f, "On"},
    {"LFOfreq", "Hz", ParamKind::Linear, 1.0f, 0.6f, 16.0f, kLfoDefaultPosition, "1.000000"},
    {"VCF-LFO", "", ParamKind::Switch, 1.0f, 0.0f, 1.0f, 1.0f, "On"},
    {"Attack", "s", ParamKind::Linear, 0.5f, 0.0f, 2.0f, 0.25f, "0.500000"},
    {"Decay", "s", ParamKind::Linear, 0.5f, 0.0f, 2.0f, 0.25f, "0.500000"},
    {"Sustain", "dB", ParamKind::Decibel, 0.5f, 0.01f, 1.0f, kSustainDefaultPosition, "-6.02060"},
    {"Release", "s", ParamKind::Linear, 0.5f, 0.0f, 2.0f, 0.25f, "0.500000"},
    {"fBypass", "", ParamKind::Switch, 1.0f, 0.0f, 1.0f, 1.0f, "On"},
    {"fQual", "", ParamKind::Linear, 0.1f, 0.1f, 2.0f, 0.0f, "0.100000"},
    {"fAtt", "s", ParamKind::Linear, 0.5f, 0.0f, 2.0f, 0.25f, "0.500000"},
    {"fDec", "s", ParamKind::Linear, 0.5f, 0.0f, 2.0f, 0.25f, "0.500000"},
    {"fSus", "dB", ParamKind::Decibel, 0.5f, 0.01f, 1.0f, kSustainDefaultPosition, "-6.02060"},
    {"fRel", "s", ParamKind::Linear, 0.5f, 0.0f, 2.0f, 0.25f, "0.500000"},
    {"Vol", "dB", ParamKind::Decibel, 1.0f, 0.0f, 1.0f, 1.0f, "0.000000"},
};

// A level of 0 has no finite decibel value and shows as -oo, while 0.333 gives -9.55111. fAtt
// starts at its minimum of 1, so its position is 0 here and not 0.25 as in the other list.
const ShippedRow kLunderRows[kNumParams] = {
    {"Amp1", "dB", ParamKind::Decibel, 1.0f, 0.0f, 1.0f, 1.0f, "0.000000"},
    {"Amp2", "dB", ParamKind::Decibel, 0.0f, 0.0f, 1.0f, 0.0f, "-oo"},
    {"Amp3", "dB", ParamKind::Decibel, 0.333f, 0.0f, 1.0f, 0.333f, "-9.55111"},
    {"Amp4", "dB", ParamKind::Decibel, 0.0f, 0.0f, 1.0f, 0.0f, "-oo"},
    {"Attack", "s", ParamKind::Linear, 0.5f, 0.0f, 2.0f, 0.25f, "0.500000"},
    {"Decay", "s", ParamKind::Linear, 0.5f, 0.0f, 2.0f, 0.25f, "0.500000"},
    {"Sustain", "dB", ParamKind::Decibel, 0.5f, 0.01f, 1.0f, kSustainDefaultPosition, "-6.02060"},
    {"Release", "s", ParamKind::Linear, 0.5f, 0.0f, 2.0f, 0.25f, "0.500000"},
    {"fBypass", "", ParamKind::Switch, 1.0f, 0.0f, 1.0f, 1.0f, "On"},
    {"fQual", "", ParamKind::Linear, 0.1f, 0.1f, 1.0f, 0.0f, "0.100000"},
    {"fAtt", "s", ParamKind::Linear, 1.0f, 1.0f, 10.0f, 0.0f, "1.000000"},
    {"fDec", "s", ParamKind::Linear, 0.5f, 0.0f, 2.0f, 0.25f, "0.500000"},
    {"fSus", "dB", ParamKind::Decibel, 0.5f, 0.01f, 1.0f, kSustainDefaultPosition, "-6.02060"},
    {"fRel", "s", ParamKind::Linear, 0.5f, 0.0f, 2.0f, 0.25f, "0.500000"},
    {"Vol", "dB", ParamKind::Decibel, 1.0f, 0.0f, 1.0f, 1.0f, "0.000000"},
};

// A reference, so no rows are copied. Any variant other than Subtractive gets the second list.
// Both lists are compiled either way, so too many rows in one of them stops the build for both
// variants.
constexpr const ShippedRow (&kExpectedRows)[kNumParams] = kSynthVariant == SynthVariant::Subtractive
                                                              ? kKorvelRows
                                                              : kLunderRows;

// The display call needs a rate, but none of the kinds listed above turns samples into time or
// frequency.
constexpr float kDefaultSampleRate = 44100.0f;

std::string displayOf(const ParamTable& table, int index) {
    TextBuffer buffer;
    table.getParameterDisplay(index, buffer.data(), kDefaultSampleRate);
    EXPECT_TRUE(buffer.isBoundedCopy(8));
    return buffer.text();
}

TEST(ShippedTable, RowsAsTheHostSeesThemAfterConstruction) {
    // Const and never set, so all the readings below show the state right after construction.
    const ParamTable table;
    for (int i = 0; i < kNumParams; ++i) {
        const ShippedRow& expected = kExpectedRows[i];
        SCOPED_TRACE(std::string("index ") + std::to_string(i) + " " + expected.name);

        TextBuffer name;
        table.getParameterName(i, name.data());
        EXPECT_EQ(name.text(), expected.name);
        EXPECT_TRUE(name.isBoundedCopy(8));
        TextBuffer label;
        table.getParameterLabel(i, label.data());
        EXPECT_EQ(label.text(), expected.label);
        EXPECT_TRUE(label.isBoundedCopy(8));

        const ParamDesc& row = table.row(i);
        // Ties each row's own index to its position, which the hand-written lists depend on.
        EXPECT_EQ(row.index, i);
        EXPECT_EQ(row.kind, expected.kind);
        EXPECT_EQ(row.defaultValue, expected.defaultValue);
        EXPECT_EQ(row.minValue, expected.minValue);
        EXPECT_EQ(row.maxValue, expected.maxValue);
        EXPECT_FALSE(table.isReadOnly(i));

        EXPECT_EQ(table.getRealValue(i), expected.defaultValue);
        // An exact comparison: a mapping that is off in the last bit fails here even if the text
        // still matches.
        EXPECT_EQ(table.getParameter(i), expected.normalizedAtStart);
        EXPECT_EQ(displayOf(table, i), expected.textAtStart);
    }
}

struct SetCase {
    const char* what;
    int index;
    std::vector<float> sets;  // applied in order to a freshly built table
    float realValue;
    float normalized;
    const char* text;
};

std::vector<SetCase> shippedSetCases() {
    // These cases run for both variants, so they use only indexes whose rows have the same kind
    // and range in both lists: 4, 6, 8 and 14. The switch goes to 0 before 0.5 because it starts
    // on, and 0.5 alone would prove nothing. Values outside 0 to 1 follow the same line: 2.0 on a
    // range of 0 to 2 gives 4.
    std::vector<SetCase> cases = {
        {"switch at 0.5 is on", 8, {0.0f, 0.5f}, 1.0f, 1.0f, "On"},
        {"switch below 0.5 is off", 8, {0.49f}, 0.0f, 0.0f, "Off"},
        {"top of range", 4, {1.0f}, 2.0f, 1.0f, "2.000000"},
        {"above 1 is not clamped", 4, {2.0f}, 4.0f, 2.0f, "4.000000"},
        {"below 0 is not clamped", 4, {-0.5f}, -1.0f, -0.5f, "-1.00000"},
        {"far beyond the range shows Huge!", 4, {5e6f}, 1e7f, 5e6f, "Huge!"},
        {"zero volume", 14, {0.0f}, 0.0f, 0.0f, "-oo"},
        {"bottom of sustain", 6, {0.0f}, 0.01f, 0.0f, "-40.0000"},
    };
    // Indexes 2 and 10 differ between the variants, so each gets its own case. The rate half-way
    // is 0.6 + 0.5 * 15.4 = 8.3, and the slowest attack is 1 + 1 * 9 = 10.
    if constexpr (kSynthVariant == SynthVariant::Subtractive) {
        cases.push_back({"LFO rate mid-way", 2, {0.5f}, 8.3f, 0.5f, "8.300000"});
    } else {
        cases.push_back({"slowest filter attack", 10, {1.0f}, 10.0f, 1.0f, "10.00000"});
    }
    return cases;
}

TEST(ShippedTable, MapsAndShowsWhatTheHostSets) {
    for (const SetCase& c : shippedSetCases()) {
        SCOPED_TRACE(c.what);
        // Each case starts from the defaults, so its list of sets must hold any step needed to
        // leave them.
        ParamTable table;
        for (float x : c.sets) {
            table.setParameter(c.index, x);
        }
        EXPECT_EQ(table.getRealValue(c.index), c.realValue);
        EXPECT_EQ(table.getParameter(c.index), c.normalized);
        EXPECT_EQ(displayOf(table, c.index), c.text);
    }
}

}  // namespace
}  // namespace orvanta
