// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// orvanta-validate run as a user runs it, on small plug-ins with one known fault each: the fault
// shows as the failure (or warning) of the check made to catch it, and every other check still
// passes. Then the tool's own behaviour: several files and folders, damaged and missing files,
// bad usage and interruption.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerOwnsMalloc = true;
#else
constexpr bool kSanitizerOwnsMalloc = false;
#endif

const std::vector<std::string> kCheckNames = {
    "lifecycle",      "store-restore", "processing",     "automation",  "bad-midi",
    "realtime",       "denormals",     "editor",         "timing",      "pitch",
    "velocity-zero",  "entry-point",   "extreme-values", "text-limits", "bad-index",
    "editor-reentry", "editor-focus",  "unique-id"};

struct ToolRun {
    int status = -1;
    std::vector<std::string> lines;   // standard output
    std::vector<std::string> errors;  // standard error, as far as it is kept (see runTool)
};

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The tool started with its standard output on a pipe and its standard error in a file (a
// fixture that prints from its audio thread writes megabytes there); prepare runs in the
// child before the tool starts.
pid_t startTool(const std::vector<std::string>& arguments, int& outFd, const std::string& errPath,
                const std::function<void()>& prepare = {}) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (FILE* err = std::fopen(errPath.c_str(), "w")) {
            dup2(fileno(err), STDERR_FILENO);
        }
        if (prepare) {
            prepare();
        }
        std::vector<char*> argv{const_cast<char*>(ORVANTA_VALIDATE_TOOL)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    outFd = fds[0];
    return child;
}

std::string errorFile() {
    static int count = 0;
    return testing::TempDir() + "validate-stderr-" + std::to_string(getpid()) + "-" +
           std::to_string(++count) + ".txt";
}

// Waits for the tool's end; keeps the first lines of its standard error.
ToolRun finishTool(pid_t child, int outFd, const std::string& errPath) {
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(outFd, buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(outFd);
    int status = 0;
    waitpid(child, &status, 0);
    ToolRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.lines = splitLines(output);
    std::ifstream err(errPath);
    for (std::string line; run.errors.size() < 100 && std::getline(err, line);) {
        run.errors.push_back(line);
    }
    std::remove(errPath.c_str());
    return run;
}

ToolRun runTool(const std::vector<std::string>& arguments,
                const std::function<void()>& prepare = {}) {
    const std::string errPath = errorFile();
    int outFd = -1;
    const pid_t child = startTool(arguments, outFd, errPath, prepare);
    if (child < 0) {
        return {};
    }
    return finishTool(child, outFd, errPath);
}

std::string fixture(const std::string& name) {
    return std::string(ORVANTA_VALIDATE_FIXTURES) + "/" + name + ".so";
}

// The report line of one check, or empty.
std::string lineOf(const ToolRun& run, const std::string& check) {
    for (const std::string& line : run.lines) {
        if (line.rfind("PASS " + check, 0) == 0 || line.rfind("FAIL " + check + ":", 0) == 0 ||
            line.rfind("WARN " + check + ":", 0) == 0) {
            const std::string rest = line.substr(5 + check.size());
            if (rest.empty() || rest[0] == ' ' || rest[0] == ':') {
                return line;
            }
        }
    }
    return {};
}

struct ExpectedLine {
    const char* check;
    const char* verdict;  // "FAIL", "WARN", or "PASS" for a pass with a note
    const char* text;     // part of the check's line
};

struct FixtureCase {
    const char* fixture;
    // The checks that must fail, warn or pass with a note; all others must pass.
    std::vector<ExpectedLine> expected;
    // Part of a line of standard error, if any must be there.
    const char* error = nullptr;
};

std::vector<const ExpectedLine*> expectedLines(const FixtureCase& c, const std::string& check) {
    std::vector<const ExpectedLine*> lines;
    for (const ExpectedLine& line : c.expected) {
        if (check == line.check) {
            lines.push_back(&line);
        }
    }
    return lines;
}

std::ostream& operator<<(std::ostream& out, const FixtureCase& c) {
    return out << c.fixture;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

class ValidateFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(ValidateFixture, OnlyTheChecksForTheFaultFail) {
    const FixtureCase& c = GetParam();
    const ToolRun run = runTool({"--quick", "--seed", "7", fixture(c.fixture)});
    SCOPED_TRACE(joined(run.lines) + joined(run.errors));

    ASSERT_FALSE(run.lines.empty());
    int failures = 0;
    int warnings = 0;
    for (const std::string& name : kCheckNames) {
        const std::string line = lineOf(run, name);
        ASSERT_FALSE(line.empty()) << "no line for " << name;
        const std::vector<const ExpectedLine*> expected = expectedLines(c, name);
        const std::string verdict = expected.empty() ? "PASS" : expected.front()->verdict;
        EXPECT_EQ(line.rfind(verdict + " ", 0), 0u) << line;
        failures += verdict == "FAIL" ? 1 : 0;
        warnings += verdict == "WARN" ? 1 : 0;
        for (const ExpectedLine* part : expected) {
            EXPECT_NE(line.find(part->text), std::string::npos) << line;
        }
    }
    const int passes = static_cast<int>(kCheckNames.size()) - failures - warnings;
    EXPECT_EQ(run.lines.back(), std::to_string(passes) + " passed, " + std::to_string(warnings) +
                                    " warned, " + std::to_string(failures) + " failed");
    EXPECT_EQ(run.status, failures == 0 ? 0 : 1);
    if (c.error != nullptr) {
        ASSERT_FALSE(run.errors.empty());
        EXPECT_NE(run.errors.front().find(c.error), std::string::npos) << run.errors.front();
    }
}

std::vector<FixtureCase> fixtureCases() {
    std::vector<FixtureCase> cases = {
        {"good", {}},
        {"crashes_at_low_rates",
         {{"processing", "FAIL",
           kSanitizerOwnsMalloc ? "before reporting a result" : "crashed with SIGSEGV"}}},
        // Sane values bring back neither its gain nor its sound.
        {"keeps_bad_values", {{"automation", "FAIL", "after sane values returned"}}},
        // NaN in, NaN out, but sane values bring it back: outside the contract, a warning.
        {"passes_nan",
         {{"automation", "WARN", "NaN and infinity are outside the VST 2.4 contract"}}},
        // Two instances played side by side share the oscillators' phases.
        {"shared_state",
         {{"lifecycle", "FAIL", "does not sound as it does alone"},
          {"lifecycle", "FAIL", "or state that outlives an instance"}}},
        {"editor_needs_display", {{"editor", "FAIL", "with no X server (DISPLAY=:"}}},
        {"ignores_delta_frames",
         {{"timing", "FAIL",
           "a note-on at deltaFrames 128 of a block of 512 frames sounds 128 frames early, at "
           "the start of its block: deltaFrames is ignored"}}},
        {"assumes_44100",
         {{"pitch", "FAIL",
           "note 69 plays at 440.0 Hz at 44100 Hz but at 478.9 Hz at 48000 Hz (+147 cents): the "
           "instrument ignores the sample rate"}}},
        {"velocity_zero_starts",
         {{"velocity-zero", "FAIL", "a note-on with velocity 0 does not end the note"}}},
        {"crashes_on_bad_offsets",
         {{"bad-midi", "FAIL", "on invalid input: in round "},
          {"bad-midi", "FAIL", "this event alone crashes a fresh instance"}}},
        // Silence is no pass where the check needs a note to sound.
        {"silent",
         {{"timing", "FAIL", "note 69 makes no sound, so when a note starts cannot be measured"},
          {"pitch", "FAIL", "note 69 makes no sound at 44100 Hz, so its pitch cannot be measured"},
          {"velocity-zero", "FAIL",
           "note 60 makes no sound, so whether velocity 0 ends it cannot be measured"}}},
        // Texts longer than their 9-byte buffers: caught, measured and named with the call.
        {"long_name",
         {{"text-limits", "FAIL",
           "effGetParamName for parameter 0 wrote 33 bytes into a buffer of 9 ('A parameter "
           "name of 32 letters..', 32 characters; the limit is 8)"}}},
        {"long_display",
         {{"text-limits", "FAIL",
           "effGetParamDisplay for parameter 0 at 0 wrote 200 bytes into a buffer of 9 "
           "('########################################...', 199 characters; the limit is 8)"}}},
        {"bad_index_crashes",
         {{"bad-index", "FAIL",
           kSanitizerOwnsMalloc ? "before reporting a result"
                                : "crashed with SIGSEGV (Segmentation fault) (getParameter(3))"}}},
        {"is_effect",
         {},
         "orvanta-validate: warning: Fixture is not an instrument (no synth flag or category); "
         "checking anyway"},
        // Random phases from the C library's one generator: a restored instance is compared by
        // level and spectrum, with a note. Side by side, each instance draws from a generator of
        // its own and plays exactly what it plays alone; the sharing is named.
        {"random",
         {{"lifecycle", "PASS", "draws from the C library's random generator (rand)"},
          {"store-restore", "PASS", "not deterministic"}}},
    };
    if (kSanitizerOwnsMalloc) {
        // The probe cannot count under this build's sanitizer: the check passes with a note.
        cases.push_back({"allocates", {{"realtime", "PASS", "skipped"}}});
    } else {
        const char* none = "0 allocations, 0 deallocations, 0 locks, ";
        cases.push_back(
            {"allocates", {{"realtime", "FAIL", "processReplacing made 6000 allocations"}}});
        cases.push_back({"locks", {{"realtime", "FAIL", "locks (first: pthread_mutex_lock)"}}});
        cases.push_back({"allocates_rarely",
                         {{"realtime", "FAIL",
                           "in 6000 blocks, processReplacing made 1 allocations, 1 "
                           "deallocations, 0 locks (first: operator new)"}}});
        const struct {
            const char* fixture;
            std::string text;
        } systemCalls[] = {
            {"prints", std::string(none) + "6000 I/O calls (first: fprintf)"},
            {"sleeps", std::string(none) + "6000 blocking calls (first: usleep)"},
            {"maps", std::string(none) + "12000 blocking calls (first: mmap)"},
            {"waits",
             "0 allocations, 0 deallocations, 6000 locks, 6000 blocking calls (first: "
             "pthread_mutex_lock)"},
        };
        static std::vector<std::string> texts;
        texts.reserve(std::size(systemCalls));
        for (const auto& call : systemCalls) {
            texts.push_back("processReplacing made " + call.text);
            cases.push_back({call.fixture, {{"realtime", "FAIL", texts.back().c_str()}}});
        }
    }
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Faults, ValidateFixture, testing::ValuesIn(fixtureCases()),
                         [](const testing::TestParamInfo<FixtureCase>& info) {
                             return std::string(info.param.fixture);
                         });

// On this CPU a denormal may cost nothing, so the check may pass; it must still say it saw them.
TEST(ValidateTool, DenormalTailIsNoticed) {
    const ToolRun run = runTool({"--quick", "--check", "denormals", fixture("denormal_tail")});
    const std::string line = lineOf(run, "denormals");
    EXPECT_NE(line.find("denormal operands seen"), std::string::npos) << line;
    const ToolRun good = runTool({"--quick", "--check", "denormals", fixture("good")});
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

// A file that cannot be loaded is one error line and status 1, however it is broken; cut short,
// it is refused before the system's loader maps it (which would end in SIGBUS).
TEST(ValidateTool, FileThatCannotBeLoadedIsOneErrorLine) {
    const std::string folder = testing::TempDir() + "validate-damaged-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    std::vector<std::pair<std::string, std::string>> cases = {
        {fixture("not_a_plugin"), "not a shared library"},
        {fixture("no_such_file"), "No such file or directory"},
    };
    // Cut inside the program header table, and inside the last segment that is loaded.
    for (std::uintmax_t length :
         {std::uintmax_t{100}, std::uintmax_t{1000}, std::uintmax_t{12000}}) {
        const std::string cut = folder + "/cut_" + std::to_string(length) + ".so";
        std::filesystem::copy_file(fixture("good"), cut,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(cut, length);
        cases.emplace_back(cut, "the file is damaged or cut short");
    }
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        const ToolRun run = runTool({"--quick", path});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.lines.empty()) << joined(run.lines);
        ASSERT_EQ(run.errors.size(), 1u) << joined(run.errors);
        EXPECT_EQ(run.errors[0].rfind("orvanta-validate: error: cannot load '" + path + "': ", 0),
                  0u)
            << run.errors[0];
        EXPECT_NE(run.errors[0].find(reason), std::string::npos) << run.errors[0];
    }
    std::filesystem::remove_all(folder);
}

TEST(ValidateTool, UsageErrorsAreOneLineAndStatusTwo) {
    const struct {
        std::vector<std::string> arguments;
        const char* text;
    } cases[] = {
        {{}, "PLUGIN_FILE is required"},
        {{"--check", "nonsense", fixture("good")}, "no check named 'nonsense'"},
        {{"--timeout", "0", fixture("good")}, "--timeout"},
        {{"--seed", "-5", fixture("good")}, ""},
        {{"--seed=-5", fixture("good")}, "--seed: '-5' is not a whole number"},
        {{"--seed", "many", fixture("good")}, "--seed: 'many' is not a whole number"},
        {{"--frobnicate", fixture("good")}, "--frobnicate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.lines.empty()) << joined(run.lines);
        ASSERT_EQ(run.errors.size(), 1u) << joined(run.errors);
        EXPECT_EQ(run.errors[0].rfind("orvanta-validate: error: ", 0), 0u) << run.errors[0];
        EXPECT_NE(run.errors[0].find(c.text), std::string::npos) << run.errors[0];
    }
}

// Hosts tell plug-ins apart by their unique ID: given several files or a folder, an ID of 0 or
// one that two files share fails naming them; a placeholder ID is a warning.
TEST(ValidateTool, UniqueIdsOfSeveralFilesAndFolders) {
    const std::string folder = testing::TempDir() + "validate-ids-" + std::to_string(getpid());
    std::filesystem::create_directories(folder + "/sub");
    std::filesystem::copy_file(fixture("good"), folder + "/a.so",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(fixture("allocates"), folder + "/sub/b.so",
                               std::filesystem::copy_options::overwrite_existing);
    const struct {
        std::vector<std::string> files;
        std::string line;
        int status;
    } cases[] = {
        {{fixture("good")}, "PASS unique-id", 0},
        {{fixture("good"), fixture("other_id")}, "PASS unique-id", 0},
        {{fixture("id_zero")},
         "FAIL unique-id: id_zero.so has the unique ID 0, which hosts take for no ID at all",
         1},
        {{fixture("id_placeholder")},
         "WARN unique-id: id_placeholder.so has the unique ID 0x4E6F4566 'NoEf', a placeholder "
         "that plug-in templates use; other plug-ins may have it too",
         0},
        {{fixture("good"), fixture("allocates")},
         "FAIL unique-id: " + fixture("good") + " and " + fixture("allocates") +
             " share the unique ID 0x46697874 'Fixt'; a host keeps only one of them and may open "
             "saved projects with the other",
         1},
        // A folder is searched with its subfolders; the same file given twice counts once.
        {{folder},
         "FAIL unique-id: " + folder + "/a.so and " + folder + "/sub/b.so share the unique ID",
         1},
        {{fixture("good"), fixture("good")}, "PASS unique-id", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> arguments = {"--check", "unique-id"};
        arguments.insert(arguments.end(), c.files.begin(), c.files.end());
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(lineOf(run, "unique-id").rfind(c.line, 0), 0u) << joined(run.lines);
    }
    std::filesystem::remove_all(folder);
}

// Interrupted, the tool ends the running check's process (in a group of its own, out of reach
// of the terminal's Ctrl-C), prints what finished and exits with 130.
TEST(ValidateTool, InterruptEndsTheRunningCheckAndExits130) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const std::string errPath = errorFile();
        int outFd = -1;
        const pid_t tool =
            startTool({"--check", "processing,denormals", fixture("good")}, outFd, errPath);
        ASSERT_GT(tool, 0);
        // The check's process is the tool's child.
        pid_t check = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (check < 0 && std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
                std::ifstream stat(entry.path() / "stat");
                std::string line;
                if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
                    continue;
                }
                std::istringstream fields(line.substr(line.rfind(')') + 2));
                char state = 0;
                pid_t parent = 0;
                fields >> state >> parent;
                if (parent == tool) {
                    check = std::stoi(entry.path().filename().string());
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_GT(check, 0) << "no check started";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(tool, signal);
        const ToolRun run = finishTool(tool, outFd, errPath);
        EXPECT_EQ(run.status, 130);
        // The check's process is gone (or a zombie nobody waits for).
        std::ifstream stat("/proc/" + std::to_string(check) + "/stat");
        std::string line;
        if (std::getline(stat, line)) {
            EXPECT_NE(line.find(") Z "), std::string::npos) << line;
        }
        ASSERT_FALSE(run.lines.empty());
        EXPECT_NE(run.lines.back().find(" passed, "), std::string::npos) << joined(run.lines);
        ASSERT_EQ(run.errors.size(), 1u) << joined(run.errors);
        EXPECT_EQ(run.errors[0].rfind("orvanta-validate: error: interrupted", 0), 0u);
    }
}

std::string lv2Fixture(const std::string& name) {
    return std::string(ORVANTA_VALIDATE_FIXTURES) + "/lv2/" + name + ".lv2";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The Turtle text without the port of that lv2:index, and the comma that joined it to the list.
std::string withoutPort(std::string text, int index) {
    const std::size_t at = text.find("lv2:index " + std::to_string(index) + " ;");
    const std::size_t start = text.rfind('[', at);
    const std::size_t end = text.find(']', at) + 1;
    if (at == std::string::npos || start == std::string::npos || end == 0) {
        ADD_FAILURE() << "no port " << index;
        return text;
    }
    const std::size_t next = text.find_first_not_of(" \t\n", end);
    if (next != std::string::npos && text[next] == ',') {
        return text.erase(start, next + 1 - start);
    }
    const std::size_t comma = text.rfind(',', start);
    return text.erase(comma, end - comma);
}

// A copy of the good LV2 fixture, its Turtle data edited, in a folder removed at the end. The
// tool runs on it with its address space limited: lilv given such an index once cleared 34 GB.
class DamagedBundle {
  public:
    explicit DamagedBundle(const std::string& name)
        : folder_(testing::TempDir() + "validate-lv2-" + std::to_string(getpid()) + "-" + name) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::copy(lv2Fixture("good"), path(), std::filesystem::copy_options::recursive);
    }
    ~DamagedBundle() { std::filesystem::remove_all(folder_); }
    DamagedBundle(const DamagedBundle&) = delete;
    DamagedBundle& operator=(const DamagedBundle&) = delete;

    std::string path() const { return folder_ + "/good.lv2"; }
    void editTtl(const std::function<std::string(const std::string&)>& edit) const {
        const std::string ttl = path() + "/fixture.ttl";
        const std::string text = edit(readFile(ttl));
        std::ofstream(ttl) << text;
    }

  private:
    std::string folder_;
};

void limitAddressSpace() {
    if (!kSanitizerOwnsMalloc) {
        const rlimit limit{rlim_t{4} << 30, rlim_t{4} << 30};
        setrlimit(RLIMIT_AS, &limit);
    }
}

// The ports check, then every check the formats share, under the names they have for VST.
const std::vector<std::string> kLv2CheckNames = {
    "ports",         "lifecycle", "store-restore", "processing", "automation",
    "bad-midi",      "realtime",  "denormals",     "editor",     "timing",
    "velocity-zero", "pitch",     "extreme-values"};

// The checks that listen to a note: with no audio output there is none to hear, which the ports
// check reports; they warn, and pass nothing.
bool listensToANote(const std::string& check) {
    return check == "timing" || check == "pitch" || check == "velocity-zero";
}

// A port missing from the data, two ports on one index, an index out of range: the ports check
// fails naming the fault. Faulty indices leave nothing that can be instantiated safely, so no
// other check runs; a missing audio output still lets them all run and pass.
TEST(ValidateTool, Lv2PortFaultsFailThePortsCheck) {
    const std::string where = "'https://orvanta.example/tests/validate/good': ";
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> edit;
        std::string line;
        bool othersRun;
    } cases[] = {
        {"missing_audio_output", [](const std::string& t) { return withoutPort(t, 2); },
         "FAIL ports: the instrument has no audio output port (lv2:OutputPort, lv2:AudioPort)",
         true},
        {"missing_control_port", [](const std::string& t) { return withoutPort(t, 0); },
         "FAIL ports: " + where +
             "no port has lv2:index 0: the 2 ports have indices up to 2, where 0 to 1 are needed",
         false},
        {"duplicate_index",
         [](const std::string& t) { return replaced(t, "lv2:index 2 ;", "lv2:index 1 ;"); },
         "FAIL ports: " + where, false},
        {"negative_index",
         [](const std::string& t) { return replaced(t, "lv2:index 0 ;", "lv2:index -1 ;"); },
         "FAIL ports: " + where + "port 'gain' has lv2:index -1, outside 0 to 2 for its 3 ports",
         false},
        {"huge_index",
         [](const std::string& t) {
             return replaced(t, "lv2:index 0 ;", "lv2:index 4000000000 ;");
         },
         "FAIL ports: " + where +
             "port 'gain' has lv2:index 4000000000, outside 0 to 2 for its 3 ports",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DamagedBundle bundle(c.name);
        bundle.editTtl(c.edit);
        const ToolRun run = runTool({"--quick", bundle.path()}, limitAddressSpace);
        SCOPED_TRACE(joined(run.lines) + joined(run.errors));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(lineOf(run, "ports").rfind(c.line, 0), 0u);
        for (const std::string& check : kLv2CheckNames) {
            if (check != "ports") {
                const std::string line = lineOf(run, check);
                const std::string verdict = listensToANote(check) ? "WARN " : "PASS ";
                EXPECT_EQ(c.othersRun ? line.rfind(verdict + check, 0) : line.size(), 0u) << line;
            }
        }
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back(),
                  c.othersRun ? "9 passed, 3 warned, 1 failed" : "0 passed, 0 warned, 1 failed");
    }
    // The duplicate names both ports.
    const DamagedBundle bundle("duplicate_names");
    bundle.editTtl(
        [](const std::string& t) { return replaced(t, "lv2:index 2 ;", "lv2:index 1 ;"); });
    const std::string line =
        lineOf(runTool({"--quick", "--check", "ports", bundle.path()}), "ports");
    EXPECT_NE(line.find("port 'events_in' and port 'out' both have lv2:index 1"), std::string::npos)
        << line;
}

// The DSP binary cut short inside its last loaded segment, as the VST file test cuts: refused
// before dlopen maps it (which ended in SIGBUS), one error line.
TEST(ValidateTool, Lv2BundleWithACutBinaryIsOneErrorLine) {
    const DamagedBundle bundle("cut");
    const std::string binary = bundle.path() + "/good.so";
    std::filesystem::resize_file(binary, 12000);
    const ToolRun run = runTool({"--quick", bundle.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.lines.empty()) << joined(run.lines);
    ASSERT_EQ(run.errors.size(), 1u) << joined(run.errors);
    EXPECT_EQ(run.errors[0].rfind("orvanta-validate: error: cannot load '" + binary +
                                      "': the file is damaged or cut short",
                                  0),
              0u)
        << run.errors[0];
}

// A relative LV2_PATH is searched from the current folder; lilv alone crashed on it.
TEST(ValidateTool, Lv2UriFoundThroughARelativeLv2Path) {
    const ToolRun run = runTool(
        {"--quick", "--check", "ports,lifecycle", "https://orvanta.example/tests/validate/good"},
        [] {
            if (chdir(ORVANTA_VALIDATE_FIXTURES) == 0) {
                setenv("LV2_PATH", "lv2", 1);
            }
        });
    EXPECT_EQ(run.status, 0) << joined(run.lines) << joined(run.errors);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "2 passed, 0 warned, 0 failed");
}

TEST(ValidateTool, OptionsMayFollowThePluginFile) {
    const auto run = runTool({"--check=processing", fixture("good"), "--seed", "3", "--quick"});
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "1 passed, 0 warned, 0 failed");
}

}  // namespace
