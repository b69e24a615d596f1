// The checks orvanta-validate runs on a plug-in file, in the order of the report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/validate/check_runner.h"

namespace orvanta::validate {

struct ValidateOptions {
    std::string pluginPath;
    std::uint64_t seed = 1;
    // Shorter runs of the long checks, for continuous integration.
    bool quick = false;
};

std::vector<Check> validationChecks(const ValidateOptions& options);

CheckOutcome checkLifecycle(const ValidateOptions& options);
CheckOutcome checkStoreRestore(const ValidateOptions& options);
CheckOutcome checkProcessing(const ValidateOptions& options);
CheckOutcome checkAutomation(const ValidateOptions& options);
CheckOutcome checkBadMidi(const ValidateOptions& options);
CheckOutcome checkRealtime(const ValidateOptions& options);
CheckOutcome checkDenormals(const ValidateOptions& options);
CheckOutcome checkEditor(const ValidateOptions& options);
CheckOutcome checkEditorReentry(const ValidateOptions& options);
CheckOutcome checkEntryPoint(const ValidateOptions& options);
CheckOutcome checkExtremeValues(const ValidateOptions& options);
CheckOutcome checkEditorFocus(const ValidateOptions& options);

}  // namespace orvanta::validate
