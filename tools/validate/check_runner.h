// Runs checks one after another, each in a child process of its own, so that a crash, an abort
// or a hang in one is reported as that check's failure and the others still run.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace orvanta::validate {

struct CheckOutcome {
    bool passed = false;
    // For a failure, the reason; for a pass, an optional note (why part of it was skipped).
    std::string text;
};

CheckOutcome pass(std::string note = {});
CheckOutcome fail(std::string reason);

struct Check {
    std::string name;
    std::function<CheckOutcome()> run;
};

struct CheckReport {
    std::string name;
    CheckOutcome outcome;
};

struct RunnerOptions {
    std::chrono::milliseconds timeout{std::chrono::minutes(10)};
    // Off only for debugging a check in the validator's own process.
    bool isolate = true;
};

// Runs the checks in order; onReport sees each report as soon as its check has ended.
std::vector<CheckReport> runChecks(const std::vector<Check>& checks, const RunnerOptions& options,
                                   const std::function<void(const CheckReport&)>& onReport = {});

// "SIGSEGV (Segmentation fault)".
std::string signalText(int signal);

// "PASS name", "PASS name (note)" or "FAIL name: reason", on one line.
std::string reportLine(const CheckReport& report);
// "N passed, M failed".
std::string summaryLine(const std::vector<CheckReport>& reports);
// 0 only when no check failed.
int exitStatus(const std::vector<CheckReport>& reports);

}  // namespace orvanta::validate
