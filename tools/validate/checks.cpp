#include "tools/validate/checks.h"

namespace orvanta::validate {

std::vector<Check> validationChecks(const ValidateOptions& options) {
    const auto bind = [&options](CheckOutcome (*check)(const ValidateOptions&)) {
        return [options, check] { return check(options); };
    };
    return {
        {"lifecycle", bind(checkLifecycle)},
        {"store-restore", bind(checkStoreRestore)},
        {"processing", bind(checkProcessing)},
        {"automation", bind(checkAutomation)},
        {"bad-midi", bind(checkBadMidi)},
        {"realtime", bind(checkRealtime)},
        {"denormals", bind(checkDenormals)},
        {"editor", bind(checkEditor)},
        {"entry-point", bind(checkEntryPoint)},
        {"extreme-values", bind(checkExtremeValues)},
        {"editor-reentry", bind(checkEditorReentry)},
        {"editor-focus", bind(checkEditorFocus)},
    };
}

}  // namespace orvanta::validate
