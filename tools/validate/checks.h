// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The checks orvanta-validate runs on a plug-in, in the order of the report. The same checks run
// on both formats through one driver (plugin_driver.h); only the entry point, text limits, bad
// indices and the editor's re-entry and focus are VST's alone, and the ports check LV2's
// (lv2/lv2_checks.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/validate/check_runner.h"
#include "tools/validate/format_instance.h"

namespace orvanta::validate {

struct ValidateOptions {
    // A VST 2.4 file, or an LV2 bundle folder or plug-in URI.
    std::string pluginPath;
    std::uint64_t seed = 1;
    // Shorter runs of the long checks, for continuous integration.
    bool quick = false;
    // For a replay of part of a bad-midi round (see check_bad_midi.cpp); empty otherwise.
    std::string replay;
};

// The option that passes ValidateOptions::replay to a check's child process (Windows).
inline constexpr const char* kReplayOption = "--replay-events";

// The checks for a plug-in of that format.
std::vector<Check> validationChecks(const ValidateOptions& options,
                                    PluginFormat format = PluginFormat::Vst);
// Checks that other checks start, never reported on their own.
std::vector<Check> hiddenChecks(const ValidateOptions& options);

CheckOutcome checkLifecycle(const ValidateOptions& options);
CheckOutcome checkStoreRestore(const ValidateOptions& options);
CheckOutcome checkProcessing(const ValidateOptions& options);
CheckOutcome checkAutomation(const ValidateOptions& options);
CheckOutcome checkBadMidi(const ValidateOptions& options);
CheckOutcome checkRealtime(const ValidateOptions& options);
CheckOutcome checkDenormals(const ValidateOptions& options);
CheckOutcome checkEditor(const ValidateOptions& options);
CheckOutcome checkTiming(const ValidateOptions& options);
CheckOutcome checkPitch(const ValidateOptions& options);
CheckOutcome checkVelocityZero(const ValidateOptions& options);

// The bad-midi check's account of a crash: which event of the round it was (check_bad_midi.cpp).
CheckOutcome explainBadMidiCrash(const ValidateOptions& options, const CheckOutcome& crashed,
                                 const std::string& lastNote, const RunnerOptions& runner);
CheckOutcome replayBadMidi(const ValidateOptions& options);
CheckOutcome checkEditorReentry(const ValidateOptions& options);
CheckOutcome checkEntryPoint(const ValidateOptions& options);
CheckOutcome checkExtremeValues(const ValidateOptions& options);
CheckOutcome checkEditorFocus(const ValidateOptions& options);
CheckOutcome checkTextLimits(const ValidateOptions& options);
CheckOutcome checkBadIndex(const ValidateOptions& options);

}  // namespace orvanta::validate
