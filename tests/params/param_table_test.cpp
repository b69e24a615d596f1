// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The working table's behaviour, on the shipped rows and on test tables with the kinds the shipped
// tables do not use.
#include "params/param_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "params/param_ids.h"
#include "tests/params/text_buffer.h"

namespace orvanta {
namespace {

using test::TextBuffer;

// Drives ParamTable as a host would: it sets normalized or real values, then reads back the real
// value, the normalized position and the display text. Most tests run lists of cases and compare
// floats exactly, so the rounding of each mapping is part of what they pin down. A recording
// listener shows which sets the table took as changes and which it dropped. Later tests cover bad
// indexes, separate tables, restoring saved values and two threads writing at once.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// On a row from 0 to 2 this doubles to infinity, while a quarter of it maps to kMax / 2 and still
// fits. The overflow cases rely on that.
constexpr float kMax = std::numeric_limits<float>::max();

// The shipped rows with some replaced; the rows are listed in reverse so that placement by
// index, not by position, is what the tests rely on.
struct TestRows {
    ParamDesc rows[kNumParams];

    explicit TestRows(std::initializer_list<ParamDesc> replacements) {
        for (int i = 0; i < kNumParams; ++i) {
            // Fills from the back: with 15 rows, index 4 lands in slot 10. A table that trusted
            // position would then read the wrong row.
            rows[kNumParams - 1 - i] = kVariantParams[i];
        }
        // Replacements go in after the shipped rows, and if two share an index the later one wins.
        // The index is not checked, so it must lie from 0 to kNumParams - 1.
        for (const ParamDesc& replacement : replacements) {
            rows[kNumParams - 1 - replacement.index] = replacement;
        }
    }
};

ParamDesc testRow(int index, ParamKind kind, float defaultValue, float minValue, float maxValue,
                  std::uint8_t readOnly = 0) {
    // The fields are set by position, so this line must follow the order of the members in
    // ParamDesc.
    ParamDesc row{index, 0.0f, defaultValue, minValue, maxValue, "test", "u", kind, readOnly};
    return row;
}

// Keeps each call in order with its index and normalized value, so a test can compare the whole
// history at once. It has no locking and is meant for tests with one thread.
class RecordingListener : public ParamChangeListener {
  public:
    void parameterChanged(int index, float normalizedValue) override {
        calls.emplace_back(index, normalizedValue);
    }
    std::vector<std::pair<int, float>> calls;
};

std::string displayOf(const ParamTable& table, int index, float sampleRate) {
    TextBuffer buffer;
    table.getParameterDisplay(index, buffer.data(), sampleRate);
    // Each text read through this helper is also checked against the bound of 8. The check is not
    // fatal because a fatal one cannot be used in a function that returns a value.
    EXPECT_TRUE(buffer.isBoundedCopy(8));
    return buffer.text();
}

// Rows 4 and 6 are left out and keep their shipped contents in kKindRows.
enum TestIndex { kInteger = 0, kLog = 1, kPercent = 2, kHertz = 3, kMillis = 5, kUnknown = 7 };

// One row for each kind under test, with ranges that keep the sums simple: half of 200 is a period
// of 100 samples, half of 882 is 441. The last row casts 9 to ParamKind to get a value the table
// does not know.
const TestRows kKindRows{
    testRow(kInteger, ParamKind::Integer, 0.0f, 0.0f, 10.0f),
    testRow(kLog, ParamKind::Logarithmic, 0.0f, 0.0f, 1.0f),
    testRow(kPercent, ParamKind::Percent, 0.0f, 0.0f, 1.0f),
    testRow(kHertz, ParamKind::Hertz, 0.0f, 0.0f, 200.0f),
    testRow(kMillis, ParamKind::Milliseconds, 0.0f, 0.0f, 882.0f),
    testRow(kUnknown, static_cast<ParamKind>(9), 0.5f, 0.0f, 2.0f),
};

// The sets are applied in order to a new table, and an empty list reads the default. The sample
// rate matters only for the texts, since the real and normalized values are read without it.
struct KindCase {
    const char* what;
    int index;
    std::vector<float> sets;
    float sampleRate;
    float realValue;
    float normalized;
    const char* text;
};

TEST(ParamTableKinds, MapAndShowEachKind) {
    // The logarithmic curve is (10^x - 1) / 9, which keeps 0 at 0 and 1 at 1. At x = 0.5 it gives
    // (3.162278 - 1) / 9 = 0.240253.
    const float logMid = static_cast<float>((std::sqrt(10.0) - 1.0) / 9.0);
    // An integer row rounds and then answers the rounded position: 0.33 of 10 is 3.3, stored as 3
    // and read back as 0.3. Percent truncates instead: 0.29 as a float lies just below 0.29, so it
    // shows 28. Hertz divides the rate by the period, 44100 / 100 = 441, and shows zero for a zero
    // period. Milliseconds are 441 / 44100 * 1000 = 10. The logarithmic bottom is set to 1 first,
    // because 0 is already its starting position.
    const KindCase cases[] = {
        {"integer halves go up", kInteger, {0.25f}, 44100.0f, 3.0f, 0.3f, "3"},
        {"integer below a half goes down", kInteger, {0.24f}, 44100.0f, 2.0f, 0.2f, "2"},
        {"integer answers its rounded position", kInteger, {0.33f}, 44100.0f, 3.0f, 0.3f, "3"},
        {"integer top", kInteger, {1.0f}, 44100.0f, 10.0f, 1.0f, "10"},
        {"integer below range", kInteger, {-0.26f}, 44100.0f, -3.0f, -0.3f, "-3"},
        {"integer too wide for the text", kInteger, {2e7f}, 44100.0f, 2e8f, 2e7f, "Huge!"},
        {"integer beyond any int", kInteger, {1e30f}, 44100.0f, 1e31f, 1e30f, "Huge!"},
        {"logarithmic mid-way", kLog, {0.5f}, 44100.0f, logMid, 0.5f, "0.240253"},
        {"logarithmic top", kLog, {1.0f}, 44100.0f, 1.0f, 1.0f, "1.000000"},
        {"logarithmic bottom", kLog, {1.0f, 0.0f}, 44100.0f, 0.0f, 0.0f, "0.000000"},
        {"percent truncates", kPercent, {0.29f}, 44100.0f, 0.29f, 0.29f, "28"},
        {"percent of zero", kPercent, {}, 44100.0f, 0.0f, 0.0f, "0"},
        {"percent truncates toward zero", kPercent, {-0.29f}, 44100.0f, -0.29f, -0.29f, "-28"},
        {"percent too wide for the text", kPercent, {1e7f}, 44100.0f, 1e7f, 1e7f, "Huge!"},
        {"hertz of a zero period", kHertz, {}, 44100.0f, 0.0f, 0.0f, "0.000000"},
        {"hertz of 100 samples", kHertz, {0.5f}, 44100.0f, 100.0f, 0.5f, "441.0000"},
        {"hertz follows the sample rate", kHertz, {0.5f}, 48000.0f, 100.0f, 0.5f, "480.0000"},
        {"milliseconds of 441 samples", kMillis, {0.5f}, 44100.0f, 441.0f, 0.5f, "10.00000"},
        {"unknown kind maps linearly, shows nothing", kUnknown, {0.75f}, 44100.0f, 1.5f, 0.75f, ""},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case, so no earlier value can turn a set into a repeat.
        ParamTable table(kKindRows.rows);
        for (float x : c.sets) {
            table.setParameter(c.index, x);
        }
        EXPECT_EQ(table.getRealValue(c.index), c.realValue);
        EXPECT_EQ(table.getParameter(c.index), c.normalized);
        EXPECT_EQ(displayOf(table, c.index, c.sampleRate), c.text);
    }
}

// listenerCalls lists only the sets that are accepted, in order, so a dropped set shows as a gap
// between sets and listenerCalls.
struct ChangeCase {
    const char* what;
    int index;
    std::vector<float> sets;
    std::vector<std::pair<int, float>> listenerCalls;
    float realValue;
};

TEST(ParamTableChanges, ThresholdDecidesWhatIsAppliedAndTold) {
    // From 0.5, a step of 0.000009 is dropped and one of 0.00001 is applied. Attack starts at 0.5
    // in a range of 0 to 2, which is position 0.25, so setting 0.25 changes nothing. Until a first
    // change is accepted, the real value decides: 0.250004 is closer than the threshold but gives
    // 0.500008, so it is taken. That way a saved value near the default is not lost.
    const ChangeCase cases[] = {
        {"a change is applied and told", param::kAttack, {0.6f}, {{param::kAttack, 0.6f}}, 1.2f},
        {"a repeat within the threshold is dropped",
         param::kAttack,
         {0.5f, 0.500009f},
         {{param::kAttack, 0.5f}},
         1.0f},
        {"a change of the threshold goes on",
         param::kAttack,
         {0.5f, 0.50001f},
         {{param::kAttack, 0.5f}, {param::kAttack, 0.50001f}},
         1.00002f},
        {"a later change is told with its own value",
         param::kAttack,
         {0.5f, 0.6f},
         {{param::kAttack, 0.5f}, {param::kAttack, 0.6f}},
         1.2f},
        {"the default's own position is a repeat", param::kAttack, {0.25f}, {}, 0.5f},
        {"a first saved 0 on a row that starts on is restored",
         param::kFilterBypass,
         {0.0f},
         {{param::kFilterBypass, 0.0f}},
         0.0f},
        {"NaN is dropped", param::kAttack, {kNaN}, {}, 0.5f},
        {"infinities are dropped", param::kAttack, {kInf, -kInf}, {}, 0.5f},
        {"values whose real value overflows are dropped", param::kAttack, {kMax, -kMax}, {}, 0.5f},
        {"so are they on another row",
         param::kFilterRelease,
         {0.7f, kMax},
         {{param::kFilterRelease, 0.7f}},
         1.4f},
        {"the largest value a real value holds is taken",
         param::kAttack,
         {kMax / 4},
         {{param::kAttack, kMax / 4}},
         kMax / 2},
        {"before the first change, a value near the default's position that gives another real "
         "value is taken",
         param::kAttack,
         {0.250004f},
         {{param::kAttack, 0.250004f}},
         0.500008f},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ParamTable table;
        RecordingListener listener;
        table.setListener(&listener);
        for (float x : c.sets) {
            table.setParameter(c.index, x);
        }
        // Comparing whole lists checks the number, order and values of the calls together.
        EXPECT_EQ(listener.calls, c.listenerCalls);
        EXPECT_EQ(table.getRealValue(c.index), c.realValue);
    }
}

TEST(ParamTableChanges, RealValueIsStoredBeforeTheListenerIsTold) {
    // Reads the table from inside the callback, so the table must be readable while a set is still
    // under way. The table pointer has to be filled in before the first set, because the callback
    // uses it unchecked.
    struct ReadingListener : ParamChangeListener {
        const ParamTable* table = nullptr;
        std::string textSeen;
        void parameterChanged(int index, float) override {
            TextBuffer buffer;
            table->getParameterDisplay(index, buffer.data(), 44100.0f);
            textSeen = buffer.text();
        }
    } listener;
    ParamTable table;
    listener.table = &table;
    table.setListener(&listener);
    table.setParameter(param::kAttack, 1.0f);
    // If the listener were told before the value was stored, it would see the default text,
    // 0.500000.
    EXPECT_EQ(listener.textSeen, "2.000000");
}

TEST(ParamTableChanges, ReadOnlyRowIgnoresEverySet) {
    const TestRows rows{testRow(param::kAttack, ParamKind::Linear, 0.5f, 0.0f, 2.0f, 1)};
    ParamTable table(rows.rows);
    RecordingListener listener;
    table.setListener(&listener);
    // Includes the default's position, 0.25, and a value above the range, so neither the repeat
    // check nor the range is what keeps the row still.
    for (float x : {1.0f, 0.0f, 0.5f, 0.25f, 2.0f}) {
        table.setParameter(param::kAttack, x);
    }
    EXPECT_TRUE(table.isReadOnly(param::kAttack));
    // The next row is still writable, which shows the flag is looked up by index even though the
    // rows are stored in reverse.
    EXPECT_FALSE(table.isReadOnly(param::kAttack + 1));
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(table.getRealValue(param::kAttack), 0.5f);
    EXPECT_EQ(displayOf(table, param::kAttack, 44100.0f), "0.500000");
}

// Formats whose hosts send real values store them as they are: every real value of a row's
// range, and a later normalized set still takes the usual path.
TEST(ParamTableRealValues, StoredAsGivenToldOnceAndRefusedWhenNotFinite) {
    // Only the row after Attack is read-only; Attack itself keeps its shipped range of 0 to 2.
    const TestRows rows{testRow(param::kAttack + 1, ParamKind::Linear, 0.5f, 0.0f, 2.0f, 1)};
    ParamTable table(rows.rows);
    RecordingListener listener;
    table.setListener(&listener);
    // All cases run in order on one table, so calls is a running total and each case starts from
    // the values left by the ones before it. Moving a case changes what the later ones expect.
    struct Case {
        int index;
        float real;
        float expectedReal;
        std::size_t calls;
    } cases[] = {
        {param::kAttack, 0.7f, 0.7f, 1},      // a real value a normalized set cannot reach exactly
        {param::kAttack, 0.7f, 0.7f, 1},      // a repeat is no change
        {param::kAttack, kNaN, 0.7f, 1},      // not a number: kept as it was
        {param::kAttack, kInf, 0.7f, 1},      // an infinity likewise
        {param::kAttack + 1, 1.5f, 0.5f, 1},  // read-only row
        {kNumParams, 1.0f, 0.0f, 1},          // no such parameter
        {param::kFilterBypass, 0.0f, 0.0f, 2},  // a switch's off
    };
    for (const Case& c : cases) {
        table.setRealValue(c.index, c.real);
        // An index past the end has no row to compare, so that case checks only that the listener
        // was not called.
        if (c.index < kNumParams) {
            EXPECT_EQ(table.getRealValue(c.index), c.expectedReal) << c.index << " " << c.real;
        }
        EXPECT_EQ(listener.calls.size(), c.calls) << c.index << " " << c.real;
    }
    ASSERT_EQ(listener.calls.size(), 2u);
    // The listener is given the normalized position even when the value was set as a real one.
    EXPECT_EQ(listener.calls[0].second, table.getParameter(param::kAttack));
    EXPECT_EQ(displayOf(table, param::kAttack, 44100.0f),
              "0.699999");  // the float below 0.7, truncated
    EXPECT_EQ(table.getParameter(param::kFilterBypass), 0.0f);
    // A real value set directly must not block the normalized path: 1.0 still maps to the top of
    // the range, 2.0.
    table.setParameter(param::kAttack, 1.0f);
    EXPECT_EQ(table.getRealValue(param::kAttack), 2.0f);
}

TEST(ParamTableIndexes, OutOfRangeIndexChangesNothingAndLeavesDisplayBufferAlone) {
    // The two nearest bad indexes, and the two extremes, where arithmetic on the index could
    // overflow.
    for (int index : {-1, kNumParams, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        ParamTable table;
        RecordingListener listener;
        table.setListener(&listener);
        table.setParameter(index, 0.7f);
        EXPECT_TRUE(listener.calls.empty());
        // Checks every row, so a bad index that landed on some other row would be caught.
        for (int i = 0; i < kNumParams; ++i) {
            EXPECT_EQ(table.getRealValue(i), kVariantParams[i].defaultValue) << "row " << i;
        }
        EXPECT_EQ(table.getParameter(index), 0.0f);

        TextBuffer name;
        table.getParameterName(index, name.data());
        EXPECT_EQ(name.text(), "");
        EXPECT_TRUE(name.isBoundedCopy(8));
        TextBuffer label;
        table.getParameterLabel(index, label.data());
        EXPECT_EQ(label.text(), "");
        EXPECT_TRUE(label.isBoundedCopy(8));

        // Name and label answer an empty text for a bad index, but the display call must not write
        // at all, not even a terminator.
        TextBuffer display;
        table.getParameterDisplay(index, display.data(), 44100.0f);
        EXPECT_TRUE(display.untouched());
    }
}

TEST(ParamTableInstances, TablesDoNotAffectEachOther) {
    ParamTable first;
    RecordingListener firstListener;
    first.setListener(&firstListener);
    first.setParameter(param::kAttack, 1.0f);

    ParamTable second;  // building another table leaves the first one's values alone
    RecordingListener secondListener;
    second.setListener(&secondListener);
    second.setParameter(param::kFilterBypass, 0.0f);

    EXPECT_EQ(first.getRealValue(param::kAttack), 2.0f);
    EXPECT_EQ(first.getRealValue(param::kFilterBypass), 1.0f);
    EXPECT_EQ(second.getRealValue(param::kAttack), 0.5f);
    EXPECT_EQ(second.getRealValue(param::kFilterBypass), 0.0f);
    // One call each: a listener hears only the table it was given to.
    EXPECT_EQ(firstListener.calls.size(), 1u);
    EXPECT_EQ(secondListener.calls.size(), 1u);

    // The second table's first set of the same value is not a repeat of the first table's.
    second.setParameter(param::kAttack, 1.0f);
    EXPECT_EQ(second.getRealValue(param::kAttack), 2.0f);
}

// What a host saves is getParameter's answer; a fresh table given it must hold the same real
// value, so the same texts and the same sound, for every value the first table took.
std::vector<float> restoreProbeValues() {
    // Picks the edges by hand: negative zero, values too small for a normal float, values that
    // overflow when mapped, and values very close to a default or to another probe.
    std::vector<float> values = {0.0f,      -0.0f,       1.0f,
                                 0.5f,      0.25f,       2.0f,
                                 -1.0f,     1e-6f,       1e-30f,
                                 1e-40f,    1e10f,       -1e10f,
                                 1e30f,     -1e30f,      kMax,
                                 -kMax,     kMax / 2,    kMax / 4,
                                 -kMax / 4, kMax / 16,   std::numeric_limits<float>::min(),
                                 0.250004f, 0.5f + 1e-7f};
    // A fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937 rng(14);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // As powers of ten these run from below the smallest normal float to just under the largest,
    // since 10^38.5 is about 3.2e38 and the limit is about 3.4e38.
    std::uniform_real_distribution<float> exponent(-40.0f, 38.5f);
    for (int i = 0; i < 3000; ++i) {
        values.push_back(unit(rng));
        const float wide = std::pow(10.0f, exponent(rng));
        values.push_back(i % 2 == 0 ? wide : -wide);
    }
    return values;
}

void expectRestores(const ParamDesc (&rows)[kNumParams]) {
    const std::vector<float> values = restoreProbeValues();
    for (int index = 0; index < kNumParams; ++index) {
        // Kept for all the values of one index, so each set meets the state left by the earlier
        // ones, including sets that were dropped.
        ParamTable stored(rows);
        for (float x : values) {
            stored.setParameter(index, x);
            const float saved = stored.getParameter(index);
            // Setting NaN or an infinity is dropped, so a saved value that was not finite could
            // never be restored.
            ASSERT_TRUE(std::isfinite(saved)) << "index " << index << " set to " << x;
            // Built anew for each value, as after reopening a project, so the saved value is
            // judged against the default and not against an earlier set.
            ParamTable restored(rows);
            restored.setParameter(index, saved);
            ASSERT_EQ(restored.getRealValue(index), stored.getRealValue(index))
                << "index " << index << " set to " << x << ", saved as " << saved;
            ASSERT_EQ(displayOf(restored, index, 48000.0f), displayOf(stored, index, 48000.0f))
                << "index " << index << " set to " << x;
        }
    }
}

TEST(ParamTableRestore, GetParameterRestoresTheSameRealValueAndText) {
    expectRestores(kVariantParams);
    // Adds the kinds that the shipped rows do not use, with the rows stored in reverse.
    expectRestores(kKindRows.rows);
}

// Two threads set one parameter at once, each a value far from the last: whichever wins, the
// last accepted value and the real value must belong together, or a later change back to the
// accepted value would be taken for a repeat and dropped.
TEST(ParamTableThreads, TwoWritersLeaveTheLastValueAndTheRealValueTogether) {
    constexpr int kRounds = 20000;
    constexpr float kFirst = 0.2f;   // Attack 0.4 s
    constexpr float kSecond = 0.8f;  // Attack 1.6 s
    ParamTable table;
    std::atomic<int> round{0};
    std::atomic<int> done{0};
    // Both threads run this loop, each with its own value. They wait for the round number so that
    // their sets fall close together, and each adds one to done afterwards.
    const auto writer = [&](float value) {
        for (int r = 1; r <= kRounds; ++r) {
            // Pairs with the release store of round below, so a writer entering round r comes
            // after the main thread's reset to 0.5.
            while (round.load(std::memory_order_acquire) < r) {
            }
            table.setParameter(param::kAttack, value);
            done.fetch_add(1, std::memory_order_acq_rel);
        }
    };
    std::thread first(writer, kFirst);
    std::thread second(writer, kSecond);
    int inconsistent = 0;
    for (int r = 1; r <= kRounds; ++r) {
        // Starts each round far from both values, so neither writer's set can be dropped as a
        // repeat of the round before.
        table.setParameter(param::kAttack, 0.5f);
        round.store(r, std::memory_order_release);
        // Each writer adds one per round, so round 3 is over when done reaches 6. Only then is the
        // main thread alone with the table.
        while (done.load(std::memory_order_acquire) < 2 * r) {
        }
        // Both values set again in turn must both be applied.
        table.setParameter(param::kAttack, kFirst);
        const bool firstApplied = table.getRealValue(param::kAttack) == 0.4f;
        table.setParameter(param::kAttack, kSecond);
        const bool secondApplied = table.getRealValue(param::kAttack) == 1.6f;
        // Counts instead of asserting: leaving the test early would destroy threads that are still
        // joinable, which ends the program.
        inconsistent += firstApplied && secondApplied ? 0 : 1;
    }
    // Both threads use the local variables by reference, so they must finish before the function
    // returns.
    first.join();
    second.join();
    EXPECT_EQ(inconsistent, 0) << "of " << kRounds << " rounds";
}

}  // namespace
}  // namespace orvanta
