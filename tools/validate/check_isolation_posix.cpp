// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Each check in a forked child: its result comes back through a pipe, a crash shows as the
// signal that ended the child, and a hang or a stop request ends the child's whole process
// group.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "tools/validate/check_isolation.h"

namespace orvanta::validate {
namespace detail {
namespace {

using Clock = std::chrono::steady_clock;

// The pipe to the runner, in a check's child process.
int runnerFd = -1;

void writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        written += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void runInChild(const Check& check, int resultFd) {
    // A group of its own, so that whatever the check leaves running can be stopped with it.
    setpgid(0, 0);
    // The runner's handlers of interruption are for the runner alone.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    runnerFd = resultFd;
    // The report owns standard output; whatever the plug-in prints goes to standard error.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    const CheckOutcome outcome = runGuarded(check);
    writeAll(resultFd, encodeOutcome(outcome));
    close(resultFd);
    _exit(0);
}

void readAvailable(int fd, std::string& into) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return;
    }
}

CheckOutcome outcomeOf(const std::string& message, int status, bool timedOut,
                       std::chrono::milliseconds timeout) {
    if (timedOut) {
        return fail("timed out after " + durationText(timeout));
    }
    if (CheckOutcome sent; decodeOutcome(message, sent)) {
        return sent;
    }
    if (WIFSIGNALED(status)) {
        CheckOutcome crashed = fail("crashed with " + signalText(WTERMSIG(status)));
        crashed.crashed = true;
        return crashed;
    }
    if (WIFEXITED(status)) {
        return fail("ended with exit status " + std::to_string(WEXITSTATUS(status)) +
                    " before reporting a result");
    }
    return fail("ended before reporting a result");
}

}  // namespace

void sendToRunner(const std::string& line) {
    if (runnerFd >= 0) {
        writeAll(runnerFd, line);
    }
}

CheckOutcome runIsolated(const Check& check, const RunnerOptions& options, std::string& note) {
    const std::chrono::milliseconds timeout = options.timeout;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return fail(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return fail(std::string("cannot fork: ") + std::strerror(errno));
    }
    if (child == 0) {
        close(fds[0]);
        runInChild(check, fds[1]);
    }
    close(fds[1]);
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);

    // Watch both the pipe and the child: a process the check started may keep the pipe open
    // after the child itself has gone.
    const auto deadline = Clock::now() + timeout;
    std::string message;
    int status = 0;
    bool exited = false;
    bool timedOut = false;
    bool stopped = false;
    while (!exited) {
        pollfd entry{fds[0], POLLIN, 0};
        poll(&entry, 1, 20);
        readAvailable(fds[0], message);
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            exited = true;
        } else if (stopRequested() || Clock::now() >= deadline) {
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            exited = true;
            stopped = stopRequested();
            timedOut = !stopped;
        }
    }
    readAvailable(fds[0], message);
    close(fds[0]);
    // Anything the check left behind in its group goes with it.
    kill(-child, SIGKILL);
    note = lastNote(message);
    if (stopped) {
        return interruptedOutcome();
    }
    return outcomeOf(message, status, timedOut, timeout);
}

}  // namespace detail

std::string signalText(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    const char* description = strsignal(signal);
    std::string text = abbreviation != nullptr ? std::string("SIG") + abbreviation
                                               : "signal " + std::to_string(signal);
    if (description != nullptr) {
        text += std::string(" (") + description + ")";
    }
    return text;
}

int runCheckForRunner(const Check& check) {
    const int resultFd = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    detail::runnerFd = resultFd;
    detail::writeAll(resultFd, detail::encodeOutcome(detail::runGuarded(check)));
    detail::runnerFd = -1;
    close(resultFd);
    return 0;
}

}  // namespace orvanta::validate
