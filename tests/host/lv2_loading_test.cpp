// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening an LV2 plug-in that is damaged or found through a relative LV2_PATH: the built
// Korvel.lv2 is copied and damaged as a user's disk or a careless packager damages it. Each
// case once crashed the host inside lilv or dlopen (SIGSEGV, SIGBUS, or a memset of 34 GB); now
// each opens, or is refused with one line naming the fault. Every open runs in a child process
// with its address space limited, so that a return of the old fault ends that child only.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "host/lv2/lv2_instance.h"
#include "host/lv2/lv2_path.h"
#include "host/lv2/lv2_ui_host.h"

namespace {

namespace fs = std::filesystem;
using orvanta::host::Lv2Instance;
using orvanta::host::Lv2OpenFailure;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerReservesMemory = true;
#else
constexpr bool kSanitizerReservesMemory = false;
#endif

constexpr const char* kUri = "https://orvanta.example/plugins/korvel";

struct Outcome {
    bool opened = false;
    int failure = -1;  // Lv2OpenFailure, or -1 when the child ended without an answer
    std::string error;
    std::string status;  // how the child ended, when it did not answer
};

// Runs attempt in a child process limited to 2 GiB of address space; the child answers
// "opened failure error" on a pipe.
Outcome inChild(const std::function<Outcome()>& attempt) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (!kSanitizerReservesMemory) {
            const rlimit limit{rlim_t{2} << 30, rlim_t{2} << 30};
            setrlimit(RLIMIT_AS, &limit);
        }
        const Outcome outcome = attempt();
        const std::string answer = std::to_string(outcome.opened ? 1 : 0) + " " +
                                   std::to_string(outcome.failure) + " " + outcome.error;
        [[maybe_unused]] const ssize_t written = write(fds[1], answer.data(), answer.size());
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::string answer;
    char buffer[1024];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Outcome outcome;
    std::istringstream fields(answer);
    int opened = 0;
    if (!(fields >> opened >> outcome.failure)) {
        outcome.failure = -1;
        outcome.status = WIFSIGNALED(status)
                             ? "killed by signal " + std::to_string(WTERMSIG(status))
                             : "exit status " + std::to_string(WEXITSTATUS(status));
        return outcome;
    }
    outcome.opened = opened == 1;
    std::getline(fields >> std::ws, outcome.error);
    return outcome;
}

Outcome openInChild(const std::string& target) {
    return inChild([&] {
        Outcome outcome;
        Lv2OpenFailure failure = Lv2OpenFailure::None;
        auto plugin = Lv2Instance::open(target, {44100.0f, 512}, outcome.error, &failure);
        outcome.opened = plugin != nullptr && plugin->numAudioOutputs() == 2;
        outcome.failure = static_cast<int>(failure);
        return outcome;
    });
}

// A copy of the built bundle in a folder of its own, removed at the end.
class BundleCopy {
  public:
    BundleCopy()
        : folder_(fs::path(testing::TempDir()) / ("lv2-loading-" + std::to_string(getpid()))) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy(ORVANTA_KORVEL_BUNDLE, path(), fs::copy_options::recursive);
    }
    ~BundleCopy() { fs::remove_all(folder_); }
    BundleCopy(const BundleCopy&) = delete;
    BundleCopy& operator=(const BundleCopy&) = delete;

    std::string folder() const { return folder_.string(); }
    std::string path() const { return (folder_ / "Korvel.lv2").string(); }
    std::string file(const std::string& name) const { return path() + "/" + name; }

    std::string ttl() const {
        std::ifstream in(file("Korvel.ttl"));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void setTtl(const std::string& text) const { std::ofstream(file("Korvel.ttl")) << text; }

  private:
    fs::path folder_;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The Turtle text without the port whose lv2:index is index (followed by another port).
std::string withoutPort(std::string text, int index) {
    const std::size_t at = text.find("lv2:index " + std::to_string(index) + " ;");
    const std::size_t start = text.rfind('[', at);
    const std::size_t end = text.find("] , ", at);
    EXPECT_TRUE(at != std::string::npos && start != std::string::npos && end != std::string::npos);
    return text.erase(start, end + 4 - start);
}

TEST(Lv2Loading, TheBuiltBundleOpens) {
    const BundleCopy copy;
    const Outcome outcome = openInChild(copy.path());
    EXPECT_TRUE(outcome.opened) << outcome.error << outcome.status;
}

// lilv sized its port table by the largest index: -1 and 4000000000 cleared 34 GB, a
// duplicate merged two ports, a gap left none (and "Korvel has no audio outputs").
TEST(Lv2Loading, PortIndexFaultsAreOneLineNamingTheFault) {
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> edit;
        const char* fault;
    } cases[] = {
        {"negative",
         [](const std::string& t) { return replaced(t, "lv2:index 5 ;", "lv2:index -1 ;"); },
         "port 'Decay' has lv2:index -1, outside 0 to 17 for its 18 ports"},
        {"beyond an int",
         [](const std::string& t) {
             return replaced(t, "lv2:index 5 ;", "lv2:index 4000000000 ;");
         },
         "port 'Decay' has lv2:index 4000000000, outside 0 to 17 for its 18 ports"},
        {"duplicate",
         [](const std::string& t) { return replaced(t, "lv2:index 5 ;", "lv2:index 3 ;"); },
         "both have lv2:index 3"},
        {"missing audio output", [](const std::string& t) { return withoutPort(t, 16); },
         "no port has lv2:index 16: the 17 ports have indices up to 17, where 0 to 16 are "
         "needed"},
        {"missing control port", [](const std::string& t) { return withoutPort(t, 0); },
         "no port has lv2:index 0: the 17 ports have indices up to 17"},
        {"not a whole number",
         [](const std::string& t) { return replaced(t, "lv2:index 5 ;", "lv2:index \"five\" ;"); },
         "port 'Decay' has lv2:index five, which is not a whole number"},
        {"no index", [](const std::string& t) { return replaced(t, "lv2:index 5 ;", ""); },
         "port 'Decay' has no lv2:index"},
        {"no symbol",
         [](const std::string& t) { return replaced(t, "lv2:symbol \"Decay\" ;", ""); },
         "of the data has no lv2:symbol"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BundleCopy copy;
        copy.setTtl(c.edit(copy.ttl()));
        const Outcome outcome = openInChild(copy.path());
        ASSERT_GE(outcome.failure, 0) << "the child ended with " << outcome.status;
        EXPECT_FALSE(outcome.opened);
        EXPECT_EQ(outcome.failure, static_cast<int>(Lv2OpenFailure::Ports)) << outcome.error;
        std::string start = "'";
        start.append(kUri).append("': ");
        EXPECT_EQ(outcome.error.rfind(start, 0), 0u) << outcome.error;
        EXPECT_NE(outcome.error.find(c.fault), std::string::npos) << outcome.error;
        EXPECT_EQ(outcome.error.find('\n'), std::string::npos) << outcome.error;
    }
}

// dlopen of a library cut short maps pages past the file's end and dies with SIGBUS.
TEST(Lv2Loading, CutBinariesAreRefusedBeforeTheyAreLoaded) {
    for (const char* binary : {"Korvel_dsp.so", "Korvel_ui.so"}) {
        SCOPED_TRACE(binary);
        const BundleCopy copy;
        fs::resize_file(copy.file(binary), 32768);
        const bool ui = std::string(binary) == "Korvel_ui.so";
        const Outcome outcome = inChild([&] {
            Outcome result;
            Lv2OpenFailure failure = Lv2OpenFailure::None;
            auto plugin = Lv2Instance::open(copy.path(), {44100.0f, 512}, result.error, &failure);
            result.failure = static_cast<int>(failure);
            if (plugin != nullptr && ui) {
                // Refused before the parent window is used.
                result.opened =
                    orvanta::host::Lv2UiHost::open(*plugin, nullptr, result.error) != nullptr;
            }
            return result;
        });
        ASSERT_GE(outcome.failure, 0) << "the child ended with " << outcome.status;
        EXPECT_FALSE(outcome.opened);
        EXPECT_EQ(outcome.failure,
                  static_cast<int>(ui ? Lv2OpenFailure::None : Lv2OpenFailure::Binary));
        EXPECT_EQ(outcome.error, "cannot load '" + copy.file(binary) +
                                     "': the file is damaged or cut short (" +
                                     outcome.error.substr(outcome.error.find('(') + 1));
        EXPECT_NE(outcome.error.find("of a file of 32768 bytes"), std::string::npos)
            << outcome.error;
    }
}

// lilv cannot make a URI of a relative folder: the README's own example segfaulted.
TEST(Lv2Loading, RelativeLv2PathEntriesCountFromTheCurrentFolder) {
    const BundleCopy copy;
    const Outcome outcome = inChild([&] {
        if (chdir(copy.folder().c_str()) != 0) {
            return Outcome{false, 99, "cannot change to the copy's folder", {}};
        }
        setenv("LV2_PATH", "nowhere::.:./", 1);
        return openInChild(kUri);
    });
    EXPECT_TRUE(outcome.opened) << outcome.error << outcome.status;
}

TEST(Lv2Loading, AbsoluteLv2Path) {
    const struct {
        const char* list;
        const char* expected;
    } cases[] = {
        {"build/lv2", "/work/here/build/lv2"},
        {"./a:../b:/usr/lib/lv2", "/work/here/a:/work/b:/usr/lib/lv2"},
        {"~/.lv2:$HOME/lv2::c", "~/.lv2:$HOME/lv2:/work/here/c"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orvanta::host::absoluteLv2Path(c.list, "/work/here"), c.expected) << c.list;
    }
}

}  // namespace
