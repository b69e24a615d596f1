// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs checks one after another, each in a child process of its own, so that a crash, an abort
// or a hang in one is reported as that check's failure and the others still run. On POSIX
// systems the child is a fork; on Windows it is this program started again for one check.
// Interrupted (requestStop), the runner ends the running check's process and stops.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace orvanta::validate {

struct CheckOutcome {
    bool passed = false;
    // For a failure, the reason; for a pass, an optional note (why part of it was skipped); for
    // a warning, what the plug-in did that is allowed but doubtful.
    std::string text;
    // A pass with a warning: the third outcome, counted on its own.
    bool warning = false;
    // The check's process crashed (a signal or an exception code), as opposed to reporting.
    bool crashed = false;
};

CheckOutcome pass(std::string note = {});
CheckOutcome warn(std::string warning);
CheckOutcome fail(std::string reason);

struct RunnerOptions;

struct Check {
    std::string name;
    std::function<CheckOutcome()> run;
    // Optional: given a crashed outcome and the last progress note the check sent before it
    // crashed, a better account of the crash (it may run further isolated checks).
    std::function<CheckOutcome(const CheckOutcome& crashed, const std::string& lastNote,
                               const RunnerOptions& options)>
        explainCrash = {};
};

struct CheckReport {
    std::string name;
    CheckOutcome outcome;
};

struct RunnerOptions {
    std::chrono::milliseconds timeout{std::chrono::minutes(10)};
    // Off only for debugging a check in the validator's own process.
    bool isolate = true;
    // Windows: the arguments that start this program again with the same options and plug-in;
    // the runner puts "--run-check NAME" before them, and that process calls runCheckForRunner.
    std::vector<std::string> childArguments;
};

// The option that makes this program the child process of one check (Windows).
inline constexpr const char* kRunCheckOption = "--run-check";

// The child's side (Windows): runs the check here and sends its result to the runner on
// standard output; whatever the plug-in prints goes to standard error. Returns the exit status.
int runCheckForRunner(const Check& check);

// From inside a running check: tells the runner how far the check got, so that a crash can be
// placed (the report of a crash ends with the last note, unless the check explains it itself).
// Only the last note counts. One line; cheap enough for every round of a check.
void noteProgress(const std::string& note);

// Runs one check as runChecks does, without a report; for checks that run others.
CheckOutcome runOneCheck(const Check& check, const RunnerOptions& options);

// Runs the checks in order; onReport sees each report as soon as its check has ended. After a
// stop request the running check is ended and not reported, and no further check starts.
std::vector<CheckReport> runChecks(const std::vector<Check>& checks, const RunnerOptions& options,
                                   const std::function<void(const CheckReport&)>& onReport = {});

// Asks the runner to stop (async-signal-safe: for SIGINT and SIGTERM handlers).
void requestStop();
bool stopRequested();

// POSIX: "SIGSEGV (Segmentation fault)".
std::string signalText(int signal);
// Windows: "exception 0xC0000005 (access violation)", or the exit status when it is no exception.
std::string exitCodeText(unsigned long code);

// "PASS name", "PASS name (note)", "WARN name: warning" or "FAIL name: reason", on one line.
std::string reportLine(const CheckReport& report);
// "N passed, W warned, M failed".
std::string summaryLine(const std::vector<CheckReport>& reports);
// 0 only when no check failed; warnings do not fail.
int exitStatus(const std::vector<CheckReport>& reports);

}  // namespace orvanta::validate
