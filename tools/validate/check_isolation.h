// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// How the runner keeps one check apart from the validator's own process: a forked child on POSIX
// systems, the validator's executable started again for that one check on Windows.
#pragma once

#include <string>

#include "tools/validate/check_runner.h"

namespace orvanta::validate::detail {

// Runs the check here, turning an escaping exception into a failure.
CheckOutcome runGuarded(const Check& check);

// Runs the check in a process of its own and tells what became of it; lastNote receives the
// last progress note the check sent.
CheckOutcome runIsolated(const Check& check, const RunnerOptions& options, std::string& lastNote);

// What a child process sends to the runner, one line each: progress notes ("N" and the note)
// and at the end the result ("P", "W" or "F", then the one-line text).
std::string encodeOutcome(const CheckOutcome& outcome);
std::string encodeNote(const std::string& note);
// False when the message holds no result (the child ended before sending one).
bool decodeOutcome(const std::string& message, CheckOutcome& outcome);
// The last progress note in the message, or empty.
std::string lastNote(const std::string& message);

// Sends one encoded line to the runner from inside the check's process; set up by the child's
// side of the platform's isolation.
void sendToRunner(const std::string& line);

// What became of a check ended by a stop request.
CheckOutcome interruptedOutcome();

std::string oneLine(std::string text);
// "10 s" or "1500 ms".
std::string durationText(std::chrono::milliseconds duration);

}  // namespace orvanta::validate::detail
