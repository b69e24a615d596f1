// orvanta-validate: runs the stress, fault and bad-input checks on one VST 2.4 instrument file
// and prints one line per check and a summary. Exit status 0 only when every check passed.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "tools/validate/checks.h"

int main(int argc, char** argv) {
    using namespace orvanta::validate;
    CLI::App app{"Stress, fault and bad-input checks for a VST 2.4 instrument plug-in."};
    // A path such as /work/Korvel.dll, given under Wine, is a file and not a "/option".
    app.allow_windows_style_options(false);
    ValidateOptions options;
    double timeoutSeconds = 600.0;
    bool inProcess = false;
    std::vector<std::string> only;
    std::string childCheck;
    app.add_option("--seed", options.seed, "Seed of the random MIDI, values and timings")
        ->capture_default_str();
    app.add_flag("--quick", options.quick, "Shorter runs of the long checks");
    app.add_option("--timeout", timeoutSeconds, "Seconds each check may take")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--check", only, "Run only this check (repeat, or separate names by commas)")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->delimiter(',');
    app.add_flag("--in-process", inProcess,
                 "Run the checks in this process, for a debugger; a crash ends the run");
    // The runner starts this program again with this option to run one check apart (Windows).
    app.add_option(kRunCheckOption, childCheck)->group("");
    app.add_option("PLUGIN_FILE", options.pluginPath, "The plug-in's shared library")->required();
    CLI11_PARSE(app, argc, argv);

    std::vector<Check> checks = validationChecks(options);
    if (!childCheck.empty()) {
        const auto found = std::find_if(checks.begin(), checks.end(), [&](const Check& check) {
            return check.name == childCheck;
        });
        return found != checks.end() ? runCheckForRunner(*found) : 2;
    }
    if (!only.empty()) {
        std::vector<Check> chosen;
        for (const std::string& name : only) {
            const auto found = std::find_if(checks.begin(), checks.end(),
                                            [&](const Check& check) { return check.name == name; });
            if (found == checks.end()) {
                std::string names;
                for (const Check& check : checks) {
                    names += " " + check.name;
                }
                std::cerr << "orvanta-validate: no check named '" << name
                          << "'; the checks are:" << names << "\n";
                return 2;
            }
            chosen.push_back(*found);
        }
        checks = std::move(chosen);
    }

    std::cout << "orvanta-validate " << options.pluginPath << " (seed " << options.seed
              << (options.quick ? ", quick" : "") << ")" << std::endl;
    RunnerOptions runner;
    runner.timeout = std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000.0));
    runner.isolate = !inProcess;
    runner.childArguments = {"--seed", std::to_string(options.seed), "--", options.pluginPath};
    if (options.quick) {
        runner.childArguments.insert(runner.childArguments.begin(), "--quick");
    }
    const auto reports = runChecks(checks, runner, [](const CheckReport& report) {
        std::cout << reportLine(report) << std::endl;
    });
    std::cout << summaryLine(reports) << std::endl;
    return exitStatus(reports);
}
