#include "tools/validate/check_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

namespace orvanta::validate {
namespace {

using Clock = std::chrono::steady_clock;

std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

CheckOutcome runGuarded(const Check& check) {
    try {
        return check.run();
    } catch (const std::exception& error) {
        return fail(std::string("threw an exception: ") + error.what());
    } catch (...) {
        return fail("threw an exception");
    }
}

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
    // The report owns standard output; whatever the plug-in prints goes to standard error.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    const CheckOutcome outcome = runGuarded(check);
    writeAll(resultFd, std::string(outcome.passed ? "P" : "F") + oneLine(outcome.text));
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

std::string durationText(std::chrono::milliseconds duration) {
    if (duration.count() % 1000 == 0) {
        return std::to_string(duration.count() / 1000) + " s";
    }
    return std::to_string(duration.count()) + " ms";
}

CheckOutcome outcomeOf(const std::string& message, int status, bool timedOut,
                       std::chrono::milliseconds timeout) {
    if (timedOut) {
        return fail("timed out after " + durationText(timeout));
    }
    if (!message.empty() && (message[0] == 'P' || message[0] == 'F')) {
        return {message[0] == 'P', message.substr(1)};
    }
    if (WIFSIGNALED(status)) {
        return fail("crashed with " + signalText(WTERMSIG(status)));
    }
    if (WIFEXITED(status)) {
        return fail("ended with exit status " + std::to_string(WEXITSTATUS(status)) +
                    " before reporting a result");
    }
    return fail("ended before reporting a result");
}

CheckOutcome runIsolated(const Check& check, std::chrono::milliseconds timeout) {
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
    while (!exited) {
        pollfd entry{fds[0], POLLIN, 0};
        poll(&entry, 1, 20);
        readAvailable(fds[0], message);
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            exited = true;
        } else if (Clock::now() >= deadline) {
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            exited = true;
            timedOut = true;
        }
    }
    readAvailable(fds[0], message);
    close(fds[0]);
    // Anything the check left behind in its group goes with it.
    kill(-child, SIGKILL);
    return outcomeOf(message, status, timedOut, timeout);
}

}  // namespace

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

CheckOutcome pass(std::string note) {
    return {true, std::move(note)};
}

CheckOutcome fail(std::string reason) {
    return {false, std::move(reason)};
}

std::vector<CheckReport> runChecks(const std::vector<Check>& checks, const RunnerOptions& options,
                                   const std::function<void(const CheckReport&)>& onReport) {
    std::vector<CheckReport> reports;
    reports.reserve(checks.size());
    for (const Check& check : checks) {
        CheckReport report{
            check.name, options.isolate ? runIsolated(check, options.timeout) : runGuarded(check)};
        report.outcome.text = oneLine(report.outcome.text);
        if (onReport) {
            onReport(report);
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

std::string reportLine(const CheckReport& report) {
    if (report.outcome.passed) {
        return report.outcome.text.empty()
                   ? "PASS " + report.name
                   : "PASS " + report.name + " (" + report.outcome.text + ")";
    }
    const std::string reason = report.outcome.text.empty() ? "failed" : report.outcome.text;
    return "FAIL " + report.name + ": " + reason;
}

std::string summaryLine(const std::vector<CheckReport>& reports) {
    const auto passed = std::count_if(reports.begin(), reports.end(),
                                      [](const CheckReport& r) { return r.outcome.passed; });
    const auto failed = static_cast<std::ptrdiff_t>(reports.size()) - passed;
    return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

int exitStatus(const std::vector<CheckReport>& reports) {
    return std::all_of(reports.begin(), reports.end(),
                       [](const CheckReport& r) { return r.outcome.passed; })
               ? 0
               : 1;
}

}  // namespace orvanta::validate
