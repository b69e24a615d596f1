// orvanta-validate run as a user runs it, on small plug-ins with one known fault each: the fault
// shows as the failure of the check made to catch it, and every other check still passes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Taken from the flags this test is compiled with, so the expectations chosen from it hold only if
// the tool is built with the same sanitizer.
constexpr bool kSanitizerOwnsMalloc = true;
#else
constexpr bool kSanitizerOwnsMalloc = false;
#endif

// Every full run must print one line for each of these names, and the totals expected in the last
// line are computed from this list's size. A check added to the tool needs its name here too.
const std::vector<std::string> kCheckNames = {"lifecycle",      "store-restore",  "processing",
                                              "automation",     "bad-midi",       "realtime",
                                              "denormals",      "editor",         "entry-point",
                                              "extreme-values", "editor-reentry", "editor-focus"};

struct ToolRun {
    // Stays -1 if the pipe cannot be made, a value no finished child can give.
    int status = -1;
    std::vector<std::string> lines;
};

// Runs the tool in a child process and collects its standard output by line. Standard error is not
// captured and goes where the test's own goes. No shell is involved, so paths and arguments need
// no quoting.
ToolRun runTool(const std::vector<std::string>& arguments) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        // execv wants pointers to non-const char but does not write through them, hence the casts.
        // The strings belong to the arguments, which outlive the call.
        std::vector<char*> argv{const_cast<char*>(ORVANTA_VALIDATE_TOOL)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from
        // the test process, which would otherwise run or be flushed twice.
        _exit(127);
    }
    // While the parent holds a write end open, read never reports end of file and the loop below
    // would not finish.
    close(fds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    // Waiting comes after the output is drained: a child that fills the pipe would block on its
    // write and never exit.
    waitpid(child, &status, 0);
    ToolRun run;
    // A signal is folded into the status as shells do it: death by SIGSEGV, 11, gives 139.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);) {
        run.lines.push_back(line);
    }
    return run;
}

std::string fixture(const std::string& name) {
    return std::string(ORVANTA_VALIDATE_FIXTURES) + "/" + name + ".so";
}

// The report line of one check, or empty.
std::string lineOf(const ToolRun& run, const std::string& check) {
    for (const std::string& line : run.lines) {
        if (line.rfind("PASS " + check, 0) == 0 || line.rfind("FAIL " + check + ":", 0) == 0) {
            // Both prefixes are five characters before the name, so the rest starts just after it.
            // Looking for "editor" in "PASS editor-focus" leaves "-focus", which is rejected; a
            // name that merely begins another must not match its line.
            const std::string rest = line.substr(5 + check.size());
            if (rest.empty() || rest[0] == ' ' || rest[0] == ':') {
                return line;
            }
        }
    }
    return {};
}

struct ExpectedFailure {
    const char* check;
    const char* reason;  // part of the check's line
};

struct FixtureCase {
    const char* fixture;
    // The checks that must fail; all others must pass.
    std::vector<ExpectedFailure> failures;
};

// Returns null when the check should pass. The pointer is into the case's own vector and is valid
// only as long as the case is.
const ExpectedFailure* expectedFailure(const FixtureCase& c, const std::string& check) {
    for (const ExpectedFailure& failure : c.failures) {
        if (check == failure.check) {
            return &failure;
        }
    }
    return nullptr;
}

// GoogleTest prints a parameter with this operator; without it a failure would show the raw bytes
// of the struct.
std::ostream& operator<<(std::ostream& out, const FixtureCase& c) {
    return out << c.fixture;
}

class ValidateFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(ValidateFixture, OnlyTheChecksForTheFaultFail) {
    const FixtureCase& c = GetParam();
    const ToolRun run = runTool({"--quick", "--seed", "7", fixture(c.fixture)});
    std::string report;
    for (const std::string& line : run.lines) {
        report += line + "\n";
    }
    SCOPED_TRACE(report);

    // Stops here on no output, since back() below needs at least one line.
    ASSERT_FALSE(run.lines.empty());
    int failures = 0;
    for (const std::string& name : kCheckNames) {
        const std::string line = lineOf(run, name);
        ASSERT_FALSE(line.empty()) << "no line for " << name;
        const ExpectedFailure* failure = expectedFailure(c, name);
        EXPECT_EQ(line.rfind(failure != nullptr ? "FAIL " : "PASS ", 0), 0u) << line;
        if (failure != nullptr) {
            ++failures;
            EXPECT_NE(line.find(failure->reason), std::string::npos) << line;
        }
    }
    const int passes = static_cast<int>(kCheckNames.size()) - failures;
    // For a fixture with two expected failures this is "10 passed, 2 failed" and the exit status
    // is 1; with none it is "12 passed, 0 failed" and 0.
    EXPECT_EQ(run.lines.back(),
              std::to_string(passes) + " passed, " + std::to_string(failures) + " failed");
    EXPECT_EQ(run.status, failures == 0 ? 0 : 1);
}

std::vector<FixtureCase> fixtureCases() {
    // Each reason is matched as a literal part of the tool's line, so rewording a message there
    // means changing it here. The crash row differs by build because a sanitizer handles SIGSEGV
    // itself and exits, so no death by that signal is seen.
    std::vector<FixtureCase> cases = {
        {"good", {}},
        {"crashes_at_low_rates",
         {{"processing",
           kSanitizerOwnsMalloc ? "before reporting a result" : "crashed with SIGSEGV"}}},
        {"keeps_bad_values", {{"automation", "of random automation: output 0"}}},
        // Two instances played side by side share the oscillators' phases.
        {"shared_state",
         {{"lifecycle", "does not sound as it does alone"},
          {"store-restore", "the restored instance plays differently"}}},
        {"editor_needs_display", {{"editor", "with no X server (DISPLAY=:"}}},
    };
    if (kSanitizerOwnsMalloc) {
        // The probe cannot count under this build's sanitizer: the check passes with a note.
        cases.push_back({"allocates", {}});
    } else {
        cases.push_back({"allocates", {{"realtime", "processReplacing made 400 allocations"}}});
        cases.push_back({"locks", {{"realtime", "locks (first: pthread_mutex_lock)"}}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, ValidateFixture, testing::ValuesIn(fixtureCases()),
                         [](const testing::TestParamInfo<FixtureCase>& info) {
                             // The name becomes part of the test's name, so a fixture may use only
                             // letters, digits and underscores and may appear in one row only.
                             return std::string(info.param.fixture);
                         });

// On this CPU a denormal may cost nothing, so the check may pass; it must still say it saw them.
TEST(ValidateTool, DenormalTailIsNoticed) {
    const ToolRun run = runTool({"--quick", "--check", "denormals", fixture("denormal_tail")});
    const std::string line = lineOf(run, "denormals");
    EXPECT_NE(line.find("denormal operands seen"), std::string::npos) << line;
    const ToolRun good = runTool({"--quick", "--check", "denormals", fixture("good")});
    // Compared whole, so a note about denormals on a plug-in that makes none fails the test.
    EXPECT_EQ(lineOf(good, "denormals"), "PASS denormals");
}

TEST(ValidateTool, ReportsRealtimeSkipWhenTheSanitizerOwnsMalloc) {
    if (!kSanitizerOwnsMalloc) {
        GTEST_SKIP() << "only under a sanitizer that replaces malloc";
    }
    const ToolRun run = runTool({"--quick", "--check", "realtime", fixture("allocates")});
    EXPECT_EQ(lineOf(run, "realtime"),
              "PASS realtime (skipped: the sanitizer of this build replaces malloc)");
}

TEST(ValidateTool, FileThatIsNoPluginFailsEveryCheckWithTheReason) {
    const ToolRun run = runTool({"--quick", fixture("not_a_plugin")});
    for (const std::string& name : kCheckNames) {
        const std::string line = lineOf(run, name);
        // The colon and space after the name demand a reason on each failure, not just the
        // verdict.
        EXPECT_EQ(line.rfind("FAIL " + name + ": ", 0), 0u) << line;
        EXPECT_NE(line.find("not a shared library"), std::string::npos) << line;
    }
    EXPECT_EQ(run.lines.back(), "0 passed, " + std::to_string(kCheckNames.size()) + " failed");
    EXPECT_EQ(run.status, 1);
}

TEST(ValidateTool, UsageErrors) {
    const struct {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{}, 106},  // CLI11: a required argument is missing
        {{"--check", "nonsense", fixture("good")}, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runTool(c.arguments).status, c.status);
    }
}

TEST(ValidateTool, OptionsMayFollowThePluginFile) {
    const auto run = runTool({"--check=processing", fixture("good"), "--seed", "3", "--quick"});
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.lines.empty());
    // A total of one also shows that the --check=name form was understood and limited the run to
    // that check.
    EXPECT_EQ(run.lines.back(), "1 passed, 0 failed");
}

}  // namespace
