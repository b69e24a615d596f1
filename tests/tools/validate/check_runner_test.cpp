// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The runner keeps going whatever a check does: crashes, aborts, hangs, exceptions and early
// exits each become that check's failure, and the report and exit status follow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "tools/validate/check_runner.h"

namespace orvanta::validate {
namespace {

struct RunnerCase {
    const char* name;
    CheckOutcome (*body)();
    bool passes;
    const char* line;  // the report line, or its start when the text may vary
};

const RunnerCase kCases[] = {
    {"passes", [] { return pass(); }, true, "PASS passes"},
    {"passes-with-note", [] { return pass("skipped: no editor"); }, true,
     "PASS passes-with-note (skipped: no editor)"},
    {"fails", [] { return fail("output 0 frame 3 is nan"); }, false,
     "FAIL fails: output 0 frame 3 is nan"},
    {"aborts", []() -> CheckOutcome { std::abort(); }, false,
     "FAIL aborts: crashed with SIGABRT (Aborted)"},
    {"traps", []() -> CheckOutcome { __builtin_trap(); }, false,
     "FAIL traps: crashed with SIGILL (Illegal instruction)"},
    {"throws", []() -> CheckOutcome { throw std::runtime_error("boom"); }, false,
     "FAIL throws: threw an exception: boom"},
    {"exits", []() -> CheckOutcome { std::exit(3); }, false,
     "FAIL exits: ended with exit status 3 before reporting a result"},
    {"hangs",
     []() -> CheckOutcome {
         for (;;) {
             pause();
         }
     },
     false, "FAIL hangs: timed out after 1500 ms"},
    {"multi-line", [] { return fail("first\nsecond"); }, false, "FAIL multi-line: first second"},
    {"warns", [] { return warn("NaN in, NaN out"); }, true, "WARN warns: NaN in, NaN out"},
    // A process started by the check keeps the result pipe open long after the check ended.
    {"leaves-a-process",
     [] {
         if (fork() == 0) {
             std::this_thread::sleep_for(std::chrono::seconds(60));
             _exit(0);
         }
         return pass();
     },
     true, "PASS leaves-a-process"},
};

TEST(CheckRunner, EveryCheckRunsAndEachFaultBecomesItsOwnFailure) {
    std::vector<Check> checks;
    for (const RunnerCase& c : kCases) {
        checks.push_back({c.name, c.body});
    }
    RunnerOptions options;
    options.timeout = std::chrono::milliseconds(1500);
    std::vector<std::string> seen;
    const auto reports =
        runChecks(checks, options, [&](const CheckReport& r) { seen.push_back(r.name); });

    ASSERT_EQ(reports.size(), std::size(kCases));
    for (std::size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(kCases[i].name);
        EXPECT_EQ(reports[i].name, kCases[i].name);
        EXPECT_EQ(seen[i], kCases[i].name);
        EXPECT_EQ(reports[i].outcome.passed, kCases[i].passes);
        EXPECT_EQ(reportLine(reports[i]), kCases[i].line);
    }
    EXPECT_EQ(summaryLine(reports), "3 passed, 1 warned, 7 failed");
    EXPECT_EQ(exitStatus(reports), 1);
}

TEST(CheckRunner, ExitStatusIsZeroOnlyWhenNothingFailed) {
    const struct {
        std::vector<bool> passed;
        int status;
        const char* summary;
    } cases[] = {
        {{}, 0, "0 passed, 0 warned, 0 failed"},
        {{true, true}, 0, "2 passed, 0 warned, 0 failed"},
        {{true, false, true}, 1, "2 passed, 0 warned, 1 failed"},
        {{false}, 1, "0 passed, 0 warned, 1 failed"},
    };
    for (const auto& c : cases) {
        std::vector<CheckReport> reports;
        for (bool passed : c.passed) {
            reports.push_back({"check", {passed, ""}});
        }
        EXPECT_EQ(exitStatus(reports), c.status) << c.summary;
        EXPECT_EQ(summaryLine(reports), c.summary);
    }
}

// A crash is placed by the last progress note the check sent, and the check's own account of
// the crash replaces the bare signal.
TEST(CheckRunner, ACrashIsExplainedFromTheLastProgressNote) {
    Check check{"explained", []() -> CheckOutcome {
                    noteProgress("round 1");
                    noteProgress("round 2");
                    std::abort();
                }};
    check.explainCrash = [](const CheckOutcome& crashed, const std::string& note,
                            const RunnerOptions&) { return fail(crashed.text + " in " + note); };
    const auto reports = runChecks({check}, RunnerOptions{});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reportLine(reports[0]), "FAIL explained: crashed with SIGABRT (Aborted) in round 2");
}

TEST(CheckRunner, FailureWithoutReasonStillSaysItFailed) {
    EXPECT_EQ(reportLine({"quiet", fail("")}), "FAIL quiet: failed");
}

}  // namespace
}  // namespace orvanta::validate
