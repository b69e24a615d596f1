/*
 * Starts an Xvfb process on a display number that the server picks itself and reports through a
 * pipe, and stops it again. The caller owns the returned pid and hands it to the stop function,
 * which also reaps the process; -1 means no server and is ignored there.
 */
#include "tests/editor/private_x_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
        execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", screen,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its write end before reading: if the child exits without writing, read
    // then returns 0 instead of blocking forever.
    close(fds[1]);
    char number[16] = {};
    const ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n <= 0) {
        if (server > 0) {
            waitpid(server, nullptr, 0);
        }
        return -1;
    }
    display = ":" + std::string(number, static_cast<std::size_t>(n));
    display.erase(display.find_last_not_of("\n") + 1);
    return server;
}

void stopPrivateXServer(pid_t server) {
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
}

}  // namespace orvanta::test
