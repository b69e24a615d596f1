// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's JACK client: a MIDI input port and two audio output ports, played through the
// instrument core in the server's process callback.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <memory>
#include <string>

#include "formats/jack/instrument_core.h"

namespace orvanta {

struct JackOptions {
    std::string clientName;
    std::string serverName;  // empty: the default server (JACK_DEFAULT_SERVER or "default")
    bool connectOutputs = true;
    bool connectMidi = false;
};

// The jack_status_t bits of a failed jack_client_open in words, with the number.
std::string jackStatusText(unsigned status);
// Checks the client name and the server name (options.serverName, else $JACK_DEFAULT_SERVER,
// else "default", put in `server`) against JACK's limits: false with one line in `error`.
bool checkJackNames(const JackOptions& options, std::string& server, std::string& error);

class JackSession {
  public:
    // Opens the client without starting a server. Null with one line in `error` when a name is
    // too long for JACK, no server answers (with the server's reason) or the ports cannot be made.
    static std::unique_ptr<JackSession> open(const JackOptions& options, std::string& error);
    ~JackSession();

    JackSession(const JackSession&) = delete;
    JackSession& operator=(const JackSession&) = delete;

    float sampleRate() const;
    // Starts processing through `core`, then makes the connections asked for. A connection that
    // fails is reported in `warnings` (one line each) and does not stop the program.
    bool start(InstrumentCore& core, const JackOptions& options, std::string& warnings,
               std::string& error);

    std::string clientName() const;
    // Set once the server has shut down or the client was thrown out; the client is then dead.
    bool serverGone() const { return serverGone_.load(std::memory_order_acquire); }
    std::string shutdownReason() const;
    std::uint32_t bufferSize() const { return bufferSize_.load(std::memory_order_relaxed); }

  private:
    JackSession() = default;
    static int process(jack_nframes_t frames, void* arg);
    static int bufferSizeChanged(jack_nframes_t frames, void* arg);
    static int sampleRateChanged(jack_nframes_t rate, void* arg);
    static void shutDown(jack_status_t code, const char* reason, void* arg);
    static void latencyAsked(jack_latency_callback_mode_t mode, void* arg);

    jack_client_t* client_ = nullptr;
    jack_port_t* midiIn_ = nullptr;
    jack_port_t* outputs_[2] = {};
    InstrumentCore* core_ = nullptr;
    std::atomic<float> pendingRate_{0.0f};
    std::atomic<std::uint32_t> bufferSize_{0};
    std::atomic<bool> serverGone_{false};
    char shutdownReason_[256] = {};
};

}  // namespace orvanta
