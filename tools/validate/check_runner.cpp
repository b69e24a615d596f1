// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/check_runner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <sstream>

#include "tools/validate/check_isolation.h"

namespace orvanta::validate {
namespace detail {

// Each line break becomes one space, so "a\r\nb" turns into "a", two spaces and "b". The messages
// built below are read back line by line, so a break left in the text would cut it off or start a
// false record.
std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

// Turns an exception into an ordinary failure, so a check that throws still yields an outcome.
CheckOutcome runGuarded(const Check& check) {
    try {
        return check.run();
    } catch (const std::exception& error) {
        return fail(std::string("threw an exception: ") + error.what());
    } catch (...) {
        return fail("threw an exception");
    }
}

// Atomic because requestStop may set it from a signal handler while the runner polls it. Nothing
// here clears it, so a stop lasts for the rest of the process.
std::atomic<bool> stopFlag{false};

// The kind letter, then the text on one line. Appended, not inserted before the text: at -O3,
// GCC 12 takes the insert of `"N" + text` for an overlapping copy (-Wrestrict).
std::string encodeLine(char kind, const std::string& text) {
    std::string line(1, kind);
    line += oneLine(text);
    line += '\n';
    return line;
}

std::string encodeOutcome(const CheckOutcome& outcome) {
    // Failure is tested first, so a failed outcome that also has its warning flag set is sent as
    // F.
    return encodeLine(!outcome.passed ? 'F' : (outcome.warning ? 'W' : 'P'), outcome.text);
}

std::string encodeNote(const std::string& note) {
    return encodeLine('N', note);
}

// Skips notes and unknown lines; the last result line wins. "Nstep 3\nWslow\n" gives a passed
// outcome with a warning and the text "slow". Without a result line it returns false and leaves
// the outcome untouched.
bool decodeOutcome(const std::string& message, CheckOutcome& outcome) {
    std::istringstream lines(message);
    bool found = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && (line[0] == 'P' || line[0] == 'W' || line[0] == 'F')) {
            outcome = {line[0] != 'F', line.substr(1), line[0] == 'W'};
            found = true;
        }
    }
    return found;
}

std::string lastNote(const std::string& message) {
    std::istringstream lines(message);
    std::string note;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == 'N') {
            note = line.substr(1);
        }
    }
    return note;
}

CheckOutcome interruptedOutcome() {
    return fail("interrupted");
}

std::string durationText(std::chrono::milliseconds duration) {
    // Whole seconds are shown as such: 2000 gives "2 s", 1500 gives "1500 ms" and 0 gives "0 s".
    if (duration.count() % 1000 == 0) {
        return std::to_string(duration.count() / 1000) + " s";
    }
    return std::to_string(duration.count()) + " ms";
}

}  // namespace detail

CheckOutcome pass(std::string note) {
    return {true, std::move(note)};
}

CheckOutcome warn(std::string warning) {
    return {true, std::move(warning), true};
}

CheckOutcome fail(std::string reason) {
    return {false, std::move(reason)};
}

void requestStop() {
    detail::stopFlag.store(true);
}

bool stopRequested() {
    return detail::stopFlag.load();
}

CheckOutcome runOneCheck(const Check& check, const RunnerOptions& options) {
    if (!options.isolate) {
        return detail::runGuarded(check);
    }
    std::string note;
    CheckOutcome outcome = detail::runIsolated(check, options, note);
    // After a stop request the crash is not explained, since explaining may start further checks.
    if (outcome.crashed && check.explainCrash && !stopRequested()) {
        outcome = check.explainCrash(outcome, note, options);
        // The explanation is a new outcome whose crashed flag is false by default, so the flag is
        // set again for the caller.
        outcome.crashed = true;
    } else if (outcome.crashed && !note.empty()) {
        outcome.text += " (" + note + ")";
    }
    return outcome;
}

std::vector<CheckReport> runChecks(const std::vector<Check>& checks, const RunnerOptions& options,
                                   const std::function<void(const CheckReport&)>& onReport) {
    std::vector<CheckReport> reports;
    reports.reserve(checks.size());
    for (const Check& check : checks) {
        if (stopRequested()) {
            break;
        }
        CheckReport report{check.name, runOneCheck(check, options)};
        // A stop during the check makes its outcome meaningless, so it is dropped before it is
        // reported or stored.
        if (stopRequested()) {
            break;
        }
        // Needed even after decoding: an unisolated check or a crash explanation never passed
        // through encodeLine.
        report.outcome.text = detail::oneLine(report.outcome.text);
        if (onReport) {
            onReport(report);
        }
        // Moved only after onReport has used it.
        reports.push_back(std::move(report));
    }
    return reports;
}

std::string reportLine(const CheckReport& report) {
    // A warned outcome also counts as passed, so this test must come before the plain pass.
    if (report.outcome.passed && report.outcome.warning) {
        return "WARN " + report.name + ": " + report.outcome.text;
    }
    if (report.outcome.passed) {
        return report.outcome.text.empty()
                   ? "PASS " + report.name
                   : "PASS " + report.name + " (" + report.outcome.text + ")";
    }
    const std::string reason = report.outcome.text.empty() ? "failed" : report.outcome.text;
    return "FAIL " + report.name + ": " + reason;
}

std::string summaryLine(const std::vector<CheckReport>& reports) {
    const auto count = [&reports](auto predicate) {
        return std::to_string(std::count_if(reports.begin(), reports.end(), predicate));
    };
    // The three conditions exclude each other, so the counts add up to the number of reports.
    return count([](const CheckReport& r) { return r.outcome.passed && !r.outcome.warning; }) +
           " passed, " +
           count([](const CheckReport& r) { return r.outcome.passed && r.outcome.warning; }) +
           " warned, " + count([](const CheckReport& r) { return !r.outcome.passed; }) + " failed";
}

void noteProgress(const std::string& note) {
    detail::sendToRunner(detail::encodeNote(note));
}

int exitStatus(const std::vector<CheckReport>& reports) {
    // An empty list gives 0, because all_of holds when there is nothing to test.
    return std::all_of(reports.begin(), reports.end(),
                       [](const CheckReport& r) { return r.outcome.passed; })
               ? 0
               : 1;
}

}  // namespace orvanta::validate
