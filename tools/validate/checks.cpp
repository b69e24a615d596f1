// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/checks.h"

namespace orvanta::validate {

namespace {

// What only VST 2.4 has: its entry point, fixed text buffers, per-index calls, and an editor
// that the host's own calls reach from inside the plug-in and that takes the keyboard focus.
bool vstOnly(const std::string& name) {
    for (const char* only :
         {"entry-point", "text-limits", "bad-index", "editor-reentry", "editor-focus"}) {
        if (name == only) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Check> validationChecks(const ValidateOptions& options, PluginFormat format) {
    // The inner lambda holds its own copy of options, although bind itself refers to the caller's.
    // A returned check can therefore run after the caller's object is gone.
    const auto bind = [&options](CheckOutcome (*check)(const ValidateOptions&)) {
        return [options, check] { return check(options); };
    };
    // The order here is the order of the list returned; leaving out the VST checks further down
    // keeps the rest in sequence.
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
    // The match is by the exact name in the table above. A VST check renamed there but not in
    // vstOnly would stay in the list for other formats.
    if (format != PluginFormat::Vst) {
        std::erase_if(checks, [](const Check& check) { return vstOnly(check.name); });
    }
    // The crash explanation is attached by name after the list is built, again with a copied
    // options, so the entry must keep the name bad-midi to get it.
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

// The lambda copies options, and with it the replay string that tells replayBadMidi which part of
// a round to play.
std::vector<Check> hiddenChecks(const ValidateOptions& options) {
    return {{"bad-midi-replay", [options] { return replayBadMidi(options); }, {}}};
}

}  // namespace orvanta::validate
