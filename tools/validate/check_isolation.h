// How the runner keeps one check apart from the validator's own process: a forked child on POSIX
// systems, the validator's executable started again for that one check on Windows.
#pragma once

#include <string>

#include "tools/validate/check_runner.h"

namespace orvanta::validate::detail {

// Runs the check here, turning an escaping exception into a failure.
CheckOutcome runGuarded(const Check& check);

// Runs the check in a process of its own and tells what became of it.
CheckOutcome runIsolated(const Check& check, const RunnerOptions& options);

// The result as a child process sends it to the runner: "P" or "F", then the one-line text.
std::string encodeOutcome(const CheckOutcome& outcome);
// False when the message holds no result (the child ended before sending one).
bool decodeOutcome(const std::string& message, CheckOutcome& outcome);

std::string oneLine(std::string text);
// "10 s" or "1500 ms".
std::string durationText(std::chrono::milliseconds duration);

}  // namespace orvanta::validate::detail
