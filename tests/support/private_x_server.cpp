// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/private_x_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace orvanta::test {

namespace {
constexpr const char* kXvfb = "/usr/bin/Xvfb";
}

pid_t startPrivateXServer(std::string& display, const char* screen) {
    if (access(kXvfb, X_OK) != 0) {
        return -1;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    const pid_t server = fork();
    if (server == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // -noreset: a server resets when its last client leaves, and drops whoever connects then.
        execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen",
              "0", screen, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The server writes the number and its newline separately: read up to the newline, since
    // closing the pipe earlier makes the server's second write fail, and the server end.
    std::string number;
    char c = 0;
    while (true) {
        const ssize_t n = read(fds[0], &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 || c == '\n') {
            break;
        }
        number += c;
    }
    close(fds[0]);
    if (c != '\n' || number.empty()) {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        return -1;
    }
    display = ":" + number;
    return server;
}

void stopPrivateXServer(pid_t server) {
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
}

}  // namespace orvanta::test
