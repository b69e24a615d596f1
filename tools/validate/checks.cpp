// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/checks.h"

namespace orvanta::validate {

std::vector<Check> validationChecks(const ValidateOptions& options) {
    const auto bind = [&options](CheckOutcome (*check)(const ValidateOptions&)) {
        return [options, check] { return check(options); };
    };
    std::vector<Check> checks = {
        {"lifecycle", bind(checkLifecycle)},
        {"store-restore", bind(checkStoreRestore)},
        {"processing", bind(checkProcessing)},
        {"automation", bind(checkAutomation)},
        {"bad-midi", bind(checkBadMidi)},
        {"realtime", bind(checkRealtime)},
        {"denormals", bind(checkDenormals)},
        {"editor", bind(checkEditor)},
        {"timing", bind(checkTiming)},
        {"pitch", bind(checkPitch)},
        {"velocity-zero", bind(checkVelocityZero)},
        {"entry-point", bind(checkEntryPoint)},
        {"extreme-values", bind(checkExtremeValues)},
        {"text-limits", bind(checkTextLimits)},
        {"bad-index", bind(checkBadIndex)},
        {"editor-reentry", bind(checkEditorReentry)},
        {"editor-focus", bind(checkEditorFocus)},
    };
    for (Check& check : checks) {
        if (check.name == "bad-midi") {
            check.explainCrash = [options](const CheckOutcome& crashed, const std::string& note,
                                           const RunnerOptions& runner) {
                return explainBadMidiCrash(options, crashed, note, runner);
            };
        }
    }
    return checks;
}

std::vector<Check> hiddenChecks(const ValidateOptions& options) {
    return {{"bad-midi-replay", [options] { return replayBadMidi(options); }, {}}};
}

}  // namespace orvanta::validate
