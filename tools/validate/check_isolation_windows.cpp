// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Each check in a process of its own: this program started again with "--run-check NAME". The
// result comes back on the child's standard output, a crash shows as the exception code the
// child ended with, and a hang or a stop request ends with TerminateProcess.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "tools/validate/check_isolation.h"

namespace orvanta::validate {
namespace detail {
namespace {

// The pipe to the runner, in a check's child process.
HANDLE runnerPipe = nullptr;

// One argument quoted as CommandLineToArgvW and the C runtime read it back.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        return argument;
    }
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, '\\');
    return text + "\"";
}

std::string commandLine(const std::string& program, const std::vector<std::string>& arguments) {
    std::string line = quoted(program);
    for (const std::string& argument : arguments) {
        line += " " + quoted(argument);
    }
    return line;
}

std::string thisProgram() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string lastErrorText(const char* what) {
    return std::string(what) + " (error " + std::to_string(GetLastError()) + ")";
}

// Takes what the pipe holds now, without waiting for more.
void readAvailable(HANDLE pipe, std::string& into) {
    char buffer[4096];
    DWORD available = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) || got == 0) {
            return;
        }
        into.append(buffer, got);
    }
}

CheckOutcome outcomeOf(const std::string& message, DWORD exitCode, bool timedOut,
                       std::chrono::milliseconds timeout) {
    if (timedOut) {
        return fail("timed out after " + durationText(timeout));
    }
    if (CheckOutcome sent; decodeOutcome(message, sent)) {
        return sent;
    }
    if ((exitCode & 0xC0000000u) == 0xC0000000u || exitCode == 0x80000003u) {
        CheckOutcome crashed = fail("crashed with " + exitCodeText(exitCode));
        crashed.crashed = true;
        return crashed;
    }
    return fail("ended with " + exitCodeText(exitCode) + " before reporting a result");
}

// The child ends with the code of an exception nobody handled, without a debugger or a dialog.
LONG WINAPI exitWithExceptionCode(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void sendToRunner(const std::string& line) {
    if (runnerPipe != nullptr) {
        DWORD written = 0;
        WriteFile(runnerPipe, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
}

CheckOutcome runIsolated(const Check& check, const RunnerOptions& options, std::string& note) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        return fail(lastErrorText("cannot create a pipe"));
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    std::vector<std::string> arguments = {kRunCheckOption, check.name};
    arguments.insert(arguments.end(), options.childArguments.begin(), options.childArguments.end());
    std::string line = commandLine(thisProgram(), arguments);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    std::fflush(nullptr);
    const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &child);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return fail(lastErrorText("cannot start the check's process"));
    }
    CloseHandle(child.hThread);

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + options.timeout;
    std::string message;
    bool timedOut = false;
    bool stopped = false;
    while (WaitForSingleObject(child.hProcess, 20) == WAIT_TIMEOUT) {
        readAvailable(readEnd, message);
        if (stopRequested() || Clock::now() >= deadline) {
            TerminateProcess(child.hProcess, 1);
            WaitForSingleObject(child.hProcess, INFINITE);
            stopped = stopRequested();
            timedOut = !stopped;
        }
    }
    readAvailable(readEnd, message);
    DWORD exitCode = 0;
    GetExitCodeProcess(child.hProcess, &exitCode);
    CloseHandle(child.hProcess);
    CloseHandle(readEnd);
    note = lastNote(message);
    if (stopped) {
        return interruptedOutcome();
    }
    return outcomeOf(message, exitCode, timedOut, options.timeout);
}

}  // namespace detail

std::string exitCodeText(unsigned long code) {
    struct Known {
        unsigned long code;
        const char* text;
    };
    static constexpr Known kKnown[] = {
        {0xC0000005u, "access violation"},
        {0xC000001Du, "illegal instruction"},
        {0xC0000094u, "integer division by zero"},
        {0xC0000095u, "integer overflow"},
        {0xC00000FDu, "stack overflow"},
        {0xC0000374u, "heap corruption"},
        {0xC0000409u, "stack buffer overrun"},
        {0xC000008Eu, "floating-point division by zero"},
        {0xC0000090u, "floating-point invalid operation"},
        {0x80000003u, "breakpoint"},
    };
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", code);
    for (const Known& known : kKnown) {
        if (known.code == code) {
            return std::string("exception ") + hex + " (" + known.text + ")";
        }
    }
    if ((code & 0xC0000000u) == 0xC0000000u) {
        return std::string("exception ") + hex;
    }
    // The C runtime's abort() ends the process with status 3.
    return "exit status " + std::to_string(code) + (code == 3 ? " (abort)" : "");
}

int runCheckForRunner(const Check& check) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(detail::exitWithExceptionCode);
    // The result owns the pipe; the plug-in's printing, through the C runtime or the console
    // handle, goes to standard error.
    // A copy of the pipe's handle, since moving the C runtime's descriptor 1 closes the original.
    std::fflush(stdout);
    HANDLE result = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(),
                         &result, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        return 2;
    }
    SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
    _dup2(_fileno(stderr), _fileno(stdout));
    detail::runnerPipe = result;
    detail::sendToRunner(detail::encodeOutcome(detail::runGuarded(check)));
    detail::runnerPipe = nullptr;
    CloseHandle(result);
    return 0;
}

}  // namespace orvanta::validate
