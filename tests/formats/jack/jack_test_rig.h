// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A private JACK server on the dummy backend, and the test's own JACK clients: a MIDI player
// that sends a sequence from a chosen cycle on, and a recorder of two audio ports.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/formats/jack/child_process.h"
#include "tools/render/midi_file.h"

namespace orvanta::test {

// jackd -d dummy under the build's own server name, so that the tests of other builds never meet
// it. JACK's registry has room for eight servers on a machine and frees the slot of a killed one
// only when a server of the same name starts again: so the tests of one build take turns on one
// name.
class DummyJackServer {
  public:
    DummyJackServer(int sampleRate, int period);
    ~DummyJackServer();

    // False when the server did not come up within a few seconds.
    bool running() const { return ready_; }
    const std::string& name() const { return name_; }
    ChildProcess& process() { return *process_; }

  private:
    std::string name_;
    std::unique_ptr<ChildProcess> process_;
    bool ready_ = false;
};

// A client of the test's own on the given server.
class TestClient {
  public:
    TestClient(const std::string& server, const std::string& name);
    virtual ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    jack_client_t* client() const { return client_; }
    bool activate();
    bool connect(const std::string& from, const std::string& to);
    std::string portName(jack_port_t* port) const { return jack_port_name(port); }
    // Whether a port of that full name exists on the server.
    bool hasPort(const std::string& name) const;
    // Cycles the server reported as late (for any client) since this one was opened.
    int xruns() const { return xruns_.load(); }

  protected:
    virtual int process(jack_nframes_t frames) = 0;
    // Derived clients stop processing in their destructors, before their parts go.
    void deactivate();

  private:
    static int onProcess(jack_nframes_t frames, void* self);
    static int onXrun(void* self);
    jack_client_t* client_ = nullptr;
    std::atomic<int> xruns_{0};
    bool active_ = false;
};

class MidiPlayer : public TestClient {
  public:
    // The sequence's events at their frames at `sampleRate`, from the first cycle after start().
    MidiPlayer(const std::string& server, const MidiSequence& sequence, double sampleRate);
    ~MidiPlayer() override { deactivate(); }
    std::string outputPort() const { return portName(port_); }
    void start() { armed_.store(true); }
    bool finished() const { return finished_.load(); }

  protected:
    int process(jack_nframes_t frames) override;

  private:
    struct Timed {
        std::int64_t frame;
        std::uint8_t bytes[3];
        std::uint8_t size;
    };
    jack_port_t* port_ = nullptr;
    std::vector<Timed> events_;
    std::size_t next_ = 0;
    std::int64_t startFrame_ = -1;
    std::atomic<bool> armed_{false};
    std::atomic<bool> finished_{false};
};

class Recorder : public TestClient {
  public:
    Recorder(const std::string& server, std::size_t capacityFrames);
    ~Recorder() override { deactivate(); }
    std::string inputPort(int channel) const { return portName(ports_[channel]); }
    // Records from the next cycle on.
    void start() { armed_.store(true); }
    bool full() const { return frames_.load() == capacity_; }
    // The server's frame time of the first recorded frame.
    std::uint64_t firstFrame() const { return firstFrame_.load(); }
    std::size_t frames() const { return frames_.load(); }
    const std::vector<float>& channel(int c) const { return samples_[c]; }

  protected:
    int process(jack_nframes_t frames) override;

  private:
    jack_port_t* ports_[2] = {};
    std::size_t capacity_;
    std::vector<float> samples_[2];
    std::atomic<std::size_t> frames_{0};
    std::atomic<std::uint64_t> firstFrame_{0};
    std::atomic<bool> armed_{false};
};

}  // namespace orvanta::test
