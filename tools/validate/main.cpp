// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// orvanta-validate: runs the stress, fault and bad-input checks on VST 2.4 instrument files (or
// every plug-in file in a folder) and LV2 bundles or URIs, and prints one line per check and a
// summary, then the check of the VST files' unique IDs. Exit status 0 when no check failed, 1 when
// one did or a file cannot be loaded, 2 for bad usage, 130 when interrupted.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "host/plugin_file_check.h"
#include "orvanta_program_info.h"
#ifndef _WIN32
#include "host/lv2/open_instrument.h"
#include "tools/validate/lv2/lv2_checks.h"
#endif
#include "tools/validate/checks.h"
#include "tools/validate/plugin_files.h"
#include "tools/validate/plugin_identity.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvanta::validate {
namespace {

constexpr const char* kToolName = "orvanta-validate";
constexpr const char* kUniqueIdCheck = "unique-id";

enum ExitStatus : int { kPassed = 0, kFailed = 1, kUsage = 2, kInterrupted = 130 };

void printError(const std::string& message) {
    std::cout.flush();
    std::fprintf(stderr, "%s: error: %s\n", kToolName, message.c_str());
}

void printWarning(const std::string& message) {
    std::cout.flush();
    std::fprintf(stderr, "%s: warning: %s\n", kToolName, message.c_str());
}

#ifdef _WIN32
BOOL WINAPI onConsoleInterrupt(DWORD) {
    requestStop();
    return TRUE;
}
void installInterruptHandlers() {
    SetConsoleCtrlHandler(onConsoleInterrupt, TRUE);
}
#else
void onInterrupt(int) {
    requestStop();
}
void installInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM}) {
        sigaction(s, &action, nullptr);
    }
}
#endif

bool parseSeed(const std::string& text, std::uint64_t& seed) {
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), seed);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

struct Arguments {
    ValidateOptions options;
    std::vector<std::string> inputs;
    std::vector<std::string> only;
    std::string childCheck;
    double timeoutSeconds = 600.0;
    bool inProcess = false;
};

const Check* findCheck(const std::vector<Check>& checks, const std::string& name) {
    const auto found = std::find_if(checks.begin(), checks.end(),
                                    [&](const Check& check) { return check.name == name; });
    return found != checks.end() ? &*found : nullptr;
}

// The checks to run on each file, and whether the unique-ID check runs; false on an unknown name.
bool chooseChecks(const Arguments& arguments, std::vector<Check>& checks, bool& uniqueIds) {
    uniqueIds = arguments.only.empty();
    if (arguments.only.empty()) {
        return true;
    }
    std::vector<Check> chosen;
    for (const std::string& name : arguments.only) {
        if (name == kUniqueIdCheck) {
            uniqueIds = true;
        } else if (const Check* check = findCheck(checks, name)) {
            chosen.push_back(*check);
        } else {
            std::string names;
            for (const Check& check : checks) {
                names += " " + check.name;
            }
            printError("no check named '" + name + "'; the checks are:" + names + " " +
                       kUniqueIdCheck);
            return false;
        }
    }
    checks = std::move(chosen);
    return true;
}

RunnerOptions runnerFor(const Arguments& arguments, const std::string& path) {
    RunnerOptions runner;
    runner.timeout =
        std::chrono::milliseconds(static_cast<long long>(arguments.timeoutSeconds * 1000.0));
    runner.isolate = !arguments.inProcess;
    runner.childArguments = {"--seed", std::to_string(arguments.options.seed), "--", path};
    if (arguments.options.quick) {
        runner.childArguments.insert(runner.childArguments.begin(), "--quick");
    }
    return runner;
}

#ifndef _WIN32
// The LV2 battery on one bundle folder or plug-in URI; false when it cannot be instantiated.
bool validateLv2(const Arguments& arguments, const std::string& target,
                 std::vector<CheckReport>& reports) {
    ValidateOptions options = arguments.options;
    options.pluginPath = target;
    const RunnerOptions runner = runnerFor(arguments, target);

    std::string uri;
    std::string name;
    bool instrument = false;
    const CheckOutcome read = runOneCheck(
        {kIdentityCheck, [&] { return lv2Identity(options, uri, name, instrument); }, {}}, runner);
    const auto printHeader = [&](const std::string& uri) {
        std::cout << kToolName << " " << target << " (LV2" << (uri.empty() ? "" : " ") << uri
                  << ", seed " << options.seed << (options.quick ? ", quick" : "") << ")"
                  << std::endl;
    };
    // Port indices that lilv cannot be trusted with: the ports check fails, and no other check
    // can instantiate the plug-in.
    if (!read.passed && !read.crashed && read.text.rfind(kLv2PortFaultTag, 0) == 0) {
        printHeader({});
        CheckReport report{kLv2PortsCheck,
                           fail(read.text.substr(std::string(kLv2PortFaultTag).size()))};
        std::cout << reportLine(report) << std::endl;
        reports.push_back(std::move(report));
        return true;
    }
    // The identity comes back from the child only as its outcome: read it again here.
    if (!read.passed) {
        printError(read.crashed ? "cannot load '" + target + "': the plug-in " + read.text +
                                      " while it was instantiated"
                                : read.text);
        return false;
    }
    lv2Identity(options, uri, name, instrument);
    printHeader(uri);
    if (!instrument) {
        printWarning((name.empty() ? uri : name) +
                     " is not an instrument (no lv2:InstrumentPlugin class); checking anyway");
    }
    std::vector<Check> checks = lv2ValidationChecks(options);
    if (!arguments.only.empty()) {
        std::vector<Check> chosen;
        for (const std::string& wanted : arguments.only) {
            if (const Check* check = findCheck(checks, wanted)) {
                chosen.push_back(*check);
            }
        }
        checks = std::move(chosen);
    }
    const auto fileReports = runChecks(checks, runner, [](const CheckReport& report) {
        std::cout << reportLine(report) << std::endl;
    });
    reports.insert(reports.end(), fileReports.begin(), fileReports.end());
    return true;
}
#endif

int validate(const Arguments& arguments) {
#ifndef _WIN32
    // LV2 bundles and URIs get the LV2 battery; everything else is a VST 2.4 file or folder.
    std::vector<CheckReport> lv2Reports;
    bool lv2Errors = false;
    std::vector<std::string> vstInputs;
    for (const std::string& input : arguments.inputs) {
        if (!host::namesLv2Plugin(input)) {
            vstInputs.push_back(input);
            continue;
        }
        if (!arguments.inProcess) {
            installInterruptHandlers();
        }
        lv2Errors = !validateLv2(arguments, input, lv2Reports) || lv2Errors;
        if (stopRequested()) {
            std::cout << summaryLine(lv2Reports) << std::endl;
            printError("interrupted; the summary counts the checks that finished");
            return kInterrupted;
        }
    }
    if (vstInputs.empty()) {
        if (!lv2Reports.empty() || !lv2Errors) {
            std::cout << summaryLine(lv2Reports) << std::endl;
        }
        return lv2Errors ? kFailed : exitStatus(lv2Reports);
    }
    if (!lv2Reports.empty() || lv2Errors) {
        Arguments rest = arguments;
        rest.inputs = vstInputs;
        const int status = validate(rest);
        return lv2Errors || exitStatus(lv2Reports) != kPassed ? std::max(status, int(kFailed))
                                                              : status;
    }
#endif
    std::vector<Check> checks = validationChecks(arguments.options);
    bool uniqueIds = true;
    if (!chooseChecks(arguments, checks, uniqueIds)) {
        return kUsage;
    }
    std::string error;
    std::vector<std::string> files;
    bool fileErrors = false;
    for (const std::string& input : arguments.inputs) {
        if (!collectPluginFiles(input, files, error)) {
            printError(error);
            fileErrors = true;
        }
    }
    if (!arguments.inProcess) {
        installInterruptHandlers();
    }

    std::vector<CheckReport> reports;
    std::vector<PluginIdentity> identities;
    for (const std::string& path : files) {
        if (!host::checkPluginFile(path, error)) {
            printError(error);
            fileErrors = true;
            continue;
        }
        ValidateOptions options = arguments.options;
        options.pluginPath = path;
        const RunnerOptions runner = runnerFor(arguments, path);

        // Loading and creating it once first: a file that cannot be a plug-in gets one line.
        const Check identityCheck{kIdentityCheck, [options] { return readIdentity(options); }, {}};
        const CheckOutcome read = runOneCheck(identityCheck, runner);
        if (stopRequested()) {
            break;
        }
        PluginIdentity identity;
        if (!decodeIdentity(read, identity)) {
            printError(read.crashed ? "cannot load '" + path + "': the plug-in " + read.text +
                                          " while it was loaded and created"
                                    : read.text);
            fileErrors = true;
            continue;
        }
        identity.path = path;
        identities.push_back(identity);
        std::cout << kToolName << " " << path << " (seed " << options.seed
                  << (options.quick ? ", quick" : "") << ")" << std::endl;
        if (!identity.instrument) {
            printWarning((identity.name.empty() ? path : identity.name) +
                         " is not an instrument (no synth flag or category); checking anyway");
        }
        std::vector<Check> fileChecks = validationChecks(options);
        std::vector<Check> chosen;
        for (const Check& check : checks) {
            chosen.push_back(*findCheck(fileChecks, check.name));
        }
        const auto fileReports = runChecks(chosen, runner, [](const CheckReport& report) {
            std::cout << reportLine(report) << std::endl;
        });
        reports.insert(reports.end(), fileReports.begin(), fileReports.end());
        if (stopRequested()) {
            break;
        }
    }
    if (stopRequested()) {
        std::cout << summaryLine(reports) << std::endl;
        printError("interrupted; the summary counts the checks that finished");
        return kInterrupted;
    }
    if (uniqueIds && !identities.empty()) {
        CheckReport report{kUniqueIdCheck, checkUniqueIds(identities)};
        std::cout << reportLine(report) << std::endl;
        reports.push_back(std::move(report));
    }
    if (!reports.empty() || !fileErrors) {
        std::cout << summaryLine(reports) << std::endl;
    }
    return fileErrors ? kFailed : exitStatus(reports);
}

// The child process of one check (Windows): the same options, one file, one check.
int runChild(const Arguments& arguments) {
    if (arguments.inputs.size() != 1) {
        return kUsage;
    }
    ValidateOptions options = arguments.options;
    options.pluginPath = arguments.inputs.front();
    if (arguments.childCheck == kIdentityCheck) {
        return runCheckForRunner({kIdentityCheck, [options] { return readIdentity(options); }, {}});
    }
    std::vector<Check> checks = validationChecks(options);
    const std::vector<Check> hidden = hiddenChecks(options);
    checks.insert(checks.end(), hidden.begin(), hidden.end());
    const Check* check = findCheck(checks, arguments.childCheck);
    return check != nullptr ? runCheckForRunner(*check) : kUsage;
}

int run(int argc, char** argv) {
    CLI::App app{
        "Stress, fault and bad-input checks for VST 2.4 and LV2 instrument plug-ins. Given "
        "several VST files or a folder, also checks that their unique IDs differ.",
        kToolName};
    // A path such as /work/Korvel.dll, given under Wine, is a file and not a "/option".
    app.allow_windows_style_options(false);
    Arguments arguments;
    std::string seedText = "1";
    app.add_option("--seed", seedText, "Seed of the random MIDI, values and timings (0 or more)")
        ->capture_default_str();
    app.add_flag("--quick", arguments.options.quick, "Shorter runs of the long checks");
    app.add_option("--timeout", arguments.timeoutSeconds, "Seconds each check may take")
        ->capture_default_str()
        ->check(CLI::Range(0.001, 604800.0));
    app.add_option("--check", arguments.only,
                   "Run only this check (repeat, or separate names by commas)")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->delimiter(',');
    app.add_flag("--in-process", arguments.inProcess,
                 "Run the checks in this process, for a debugger; a crash ends the run");
    // The runner starts this program again with this option to run one check apart (Windows).
    app.add_option(kRunCheckOption, arguments.childCheck)->group("");
    app.add_option(kReplayOption, arguments.options.replay)->group("");
    app.add_option("PLUGIN_FILE", arguments.inputs,
                   "Plug-in files (shared libraries), or folders to search for them; an LV2 "
                   "bundle folder (NAME.lv2) or plug-in URI gets the LV2 checks")
        ->required();
    app.set_version_flag("--version",
                         std::string(kToolName) + " " + kVersionText + "\n" + kVersionNotice);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& help) {  // --help and --version
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        printError(std::string(error.what()) + " (see --help)");
        return kUsage;
    }
    if (!parseSeed(seedText, arguments.options.seed)) {
        printError("--seed: '" + seedText + "' is not a whole number from 0 to " +
                   std::to_string(UINT64_MAX) + " (see --help)");
        return kUsage;
    }
    if (!arguments.childCheck.empty()) {
        return runChild(arguments);
    }
    return validate(arguments);
}

}  // namespace
}  // namespace orvanta::validate

int main(int argc, char** argv) {
    try {
        return orvanta::validate::run(argc, argv);
    } catch (const std::exception& error) {
        orvanta::validate::printError(error.what());
    }
    return 1;
}
