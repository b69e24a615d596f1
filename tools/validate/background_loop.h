// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A thread that runs one body over and over until it is stopped (or destroyed), for checks that
// need a second or third thread working against the plug-in.
#pragma once

#include <atomic>
#include <thread>

namespace orvanta::validate {

class BackgroundLoop {
  public:
    template <class Body>
    explicit BackgroundLoop(Body body)
        : thread_([this, body]() mutable {
              while (!stop_.load(std::memory_order_relaxed)) {
                  body();
              }
          }) {}
    ~BackgroundLoop() { stop(); }

    BackgroundLoop(const BackgroundLoop&) = delete;
    BackgroundLoop& operator=(const BackgroundLoop&) = delete;

    void stop() {
        stop_.store(true, std::memory_order_relaxed);
        if (thread_.joinable()) {
            thread_.join();
        }
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace orvanta::validate
