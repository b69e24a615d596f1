// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A program run by a test in the background, its output captured in files.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvanta::test {

class ChildProcess {
  public:
    // argv[0] is the program's path.
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();  // kills the program if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }
    void signal(int number) const;
    // The exit status (128 + signal for a program a signal ended), or nothing if it still runs
    // after `timeout`.
    std::optional<int> waitFor(std::chrono::milliseconds timeout);
    std::string out() const;
    std::string err() const;

  private:
    std::string dir_;
    int pid_ = -1;
    std::optional<int> status_;
};

// Waits until `condition` holds, polling, for at most `timeout`.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace orvanta::test
