// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/formats/jack/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace orvanta::test {
namespace {

// Runs a program in a forked child with its output sent to two files in a new temporary directory,
// and collects its exit status by polling. A failed directory or fork leaves pid_ at -1, and the
// other methods then have no process to act on. Once waitFor has stored status_, no more signals
// are sent, as the system may give the pid to another process. The output files last only as long
// as the object.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "orvanta-child-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return;
    }
    dir_ = pattern;
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& a : args) {
        pointers.push_back(a.data());
    }
    // execv needs a null at the end. The array is built before the fork so that the child need not
    // allocate memory.
    pointers.push_back(nullptr);
    const std::string outPath = dir_ + "/out";
    const std::string errPath = dir_ + "/err";
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // A program of a test that crashed must not outlive it (a server would hold its
        // registry slot).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent pid reveals that.
        if (getppid() != parent) {
            _exit(127);
        }
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, STDIN_FILENO) < 0 ||
            dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) {
            _exit(127);
        }
        // Returns only on failure, so a program that cannot be run shows up as exit status 127,
        // while started() is still true.
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    pid_ = pid;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        // Collects the killed child so that it does not stay behind as a zombie.
        waitFor(std::chrono::seconds(5));
    }
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

void ChildProcess::signal(int number) const {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, number);
    }
}

std::optional<int> ChildProcess::waitFor(std::chrono::milliseconds timeout) {
    if (status_ || pid_ <= 0) {
        return status_;
    }
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // A program ended by SIGKILL (9) gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        if (std::chrono::steady_clock::now() > end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string ChildProcess::out() const {
    return readAll(dir_ + "/out");
}

std::string ChildProcess::err() const {
    return readAll(dir_ + "/err");
}

}  // namespace orvanta::test
