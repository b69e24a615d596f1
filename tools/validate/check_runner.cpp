#include "tools/validate/check_runner.h"

#include <algorithm>
#include <exception>

#include "tools/validate/check_isolation.h"

namespace orvanta::validate {
namespace detail {

std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

CheckOutcome runGuarded(const Check& check) {
    try {
        return check.run();
    } catch (const std::exception& error) {
        return fail(std::string("threw an exception: ") + error.what());
    } catch (...) {
        return fail("threw an exception");
    }
}

std::string encodeOutcome(const CheckOutcome& outcome) {
    return std::string(outcome.passed ? "P" : "F") + oneLine(outcome.text);
}

bool decodeOutcome(const std::string& message, CheckOutcome& outcome) {
    if (message.empty() || (message[0] != 'P' && message[0] != 'F')) {
        return false;
    }
    outcome = {message[0] == 'P', message.substr(1)};
    return true;
}

std::string durationText(std::chrono::milliseconds duration) {
    if (duration.count() % 1000 == 0) {
        return std::to_string(duration.count() / 1000) + " s";
    }
    return std::to_string(duration.count()) + " ms";
}

}  // namespace detail

CheckOutcome pass(std::string note) {
    return {true, std::move(note)};
}

CheckOutcome fail(std::string reason) {
    return {false, std::move(reason)};
}

std::vector<CheckReport> runChecks(const std::vector<Check>& checks, const RunnerOptions& options,
                                   const std::function<void(const CheckReport&)>& onReport) {
    std::vector<CheckReport> reports;
    reports.reserve(checks.size());
    for (const Check& check : checks) {
        CheckReport report{check.name, options.isolate ? detail::runIsolated(check, options)
                                                       : detail::runGuarded(check)};
        report.outcome.text = detail::oneLine(report.outcome.text);
        if (onReport) {
            onReport(report);
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

std::string reportLine(const CheckReport& report) {
    if (report.outcome.passed) {
        return report.outcome.text.empty()
                   ? "PASS " + report.name
                   : "PASS " + report.name + " (" + report.outcome.text + ")";
    }
    const std::string reason = report.outcome.text.empty() ? "failed" : report.outcome.text;
    return "FAIL " + report.name + ": " + reason;
}

std::string summaryLine(const std::vector<CheckReport>& reports) {
    const auto passed = std::count_if(reports.begin(), reports.end(),
                                      [](const CheckReport& r) { return r.outcome.passed; });
    const auto failed = static_cast<std::ptrdiff_t>(reports.size()) - passed;
    return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

int exitStatus(const std::vector<CheckReport>& reports) {
    return std::all_of(reports.begin(), reports.end(),
                       [](const CheckReport& r) { return r.outcome.passed; })
               ? 0
               : 1;
}

}  // namespace orvanta::validate
