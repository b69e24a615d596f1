// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/formats/jack/jack_test_rig.h"

#include <jack/midiport.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace orvanta::test {
namespace {

// A failed open is expected while the server's constructor polls, so libjack's messages about it
// are dropped.
void quiet(const char*) {}

// Gives null when the server is not up or the name is taken. The server name is read only because
// JackServerName is among the options, and JackNoStartServer keeps libjack from launching a server
// of its own. With JackUseExactName a name in use fails instead of being altered, so full port
// names such as "recorder:in_1" stay predictable.
jack_client_t* openClient(const std::string& server, const std::string& name) {
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    return jack_client_open(name.c_str(),
                            jack_options_t(JackNoStartServer | JackServerName | JackUseExactName),
                            &status, server.c_str());
}

}  // namespace

DummyJackServer::DummyJackServer(int sampleRate, int period) : name_(ORVANTA_JACK_TEST_SERVER) {
    // Not real-time: the dummy backend's timer needs no privileges, and CI may have none. The
    // long client timeout keeps a client that a loaded machine holds up from being thrown out.
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "/usr/bin/jackd", "--no-realtime", "--timeout", "10000", "--name", name_, "-d", "dummy",
        "--rate", std::to_string(sampleRate), "--period", std::to_string(period), "--capture", "2",
        "--playback", "2"});
    // Ready means that a client could be opened, not merely that the process exists. If the
    // process did not start, the polling is skipped.
    ready_ = process_->started() && eventually(
                                        [&] {
                                            jack_client_t* probe = openClient(name_, "probe");
                                            if (probe == nullptr) {
                                                return false;
                                            }
                                            jack_client_close(probe);
                                            return true;
                                        },
                                        std::chrono::seconds(10));
}

DummyJackServer::~DummyJackServer() {
    process_->signal(SIGTERM);
    // The process must be gone before the next server takes the same name, so a jackd that
    // outlasts SIGTERM by five seconds is killed and waited for again.
    if (!process_->waitFor(std::chrono::seconds(5))) {
        process_->signal(SIGKILL);
        process_->waitFor(std::chrono::seconds(5));
    }
}

// The callbacks are set here because JACK takes them only while the client is inactive. They hold
// `this`, but process() is not called before activate(), when the derived object is complete.
TestClient::TestClient(const std::string& server, const std::string& name)
    : client_(openClient(server, name)) {
    if (client_ != nullptr) {
        jack_set_process_callback(client_, onProcess, this);
        jack_set_xrun_callback(client_, onXrun, this);
    }
}

TestClient::~TestClient() {
    if (client_ != nullptr) {
        jack_client_close(client_);
    }
}

bool TestClient::activate() {
    active_ = client_ != nullptr && jack_activate(client_) == 0;
    return active_;
}

// Must run while the derived object is still whole, since the JACK thread calls its process() and
// uses its buffers until this returns.
void TestClient::deactivate() {
    if (active_) {
        jack_deactivate(client_);
        active_ = false;
    }
}

bool TestClient::connect(const std::string& from, const std::string& to) {
    return jack_connect(client_, from.c_str(), to.c_str()) == 0;
}

bool TestClient::hasPort(const std::string& name) const {
    return jack_port_by_name(client_, name.c_str()) != nullptr;
}

// Runs on a JACK thread while the test reads the count, hence the atomic.
int TestClient::onXrun(void* self) {
    static_cast<TestClient*>(self)->xruns_.fetch_add(1);
    return 0;
}

int TestClient::onProcess(jack_nframes_t frames, void* self) {
    return static_cast<TestClient*>(self)->process(frames);
}

MidiPlayer::MidiPlayer(const std::string& server, const MidiSequence& sequence, double sampleRate)
    : TestClient(server, "player") {
    if (client() != nullptr) {
        port_ =
            jack_port_register(client(), "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    }
    // Frames are counted from the start of the sequence. The order is kept as given, and process()
    // stops at the first event not yet due, so the sequence must be sorted by time.
    for (const MidiEvent& event : sequence.events) {
        Timed timed{secondsToFrame(event.seconds, sampleRate),
                    {event.status, event.data1, event.data2},
                    event.size};
        events_.push_back(timed);
    }
}

int MidiPlayer::process(jack_nframes_t frames) {
    void* buffer = jack_port_get_buffer(port_, frames);
    // JACK wants a MIDI output buffer cleared in each cycle, so this comes before the early
    // return.
    jack_midi_clear_buffer(buffer);
    if (!armed_.load() || finished_.load()) {
        return 0;
    }
    const std::int64_t cycle = jack_last_frame_time(client());
    // -1 means not started; the first cycle after start() becomes frame 0 of the sequence.
    if (startFrame_ < 0) {
        startFrame_ = cycle;
    }
    // With startFrame_ 10240 and 1024 frames a cycle, an event at frame 1500 is due at 11740. The
    // cycle at 10240 ends before that; the one at 11264 sends it at offset 476.
    while (next_ < events_.size() && startFrame_ + events_[next_].frame < cycle + frames) {
        const Timed& event = events_[next_++];
        // After a skipped cycle an event may already be past; it then goes out at offset 0 instead
        // of wrapping to a huge unsigned number.
        const auto offset = static_cast<jack_nframes_t>(
            std::max<std::int64_t>(startFrame_ + event.frame - cycle, 0));
        jack_midi_event_write(buffer, offset, event.bytes, event.size);
    }
    if (next_ == events_.size()) {
        finished_.store(true);
    }
    return 0;
}

Recorder::Recorder(const std::string& server, std::size_t capacityFrames)
    : TestClient(server, "recorder"), capacity_(capacityFrames) {
    for (int c = 0; c < 2; ++c) {
        // Sized in full here so that process() only copies and never allocates on the JACK thread.
        samples_[c].assign(capacityFrames, 0.0f);
        if (client() != nullptr) {
            ports_[c] = jack_port_register(client(), c == 0 ? "in_1" : "in_2",
                                           JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        }
    }
}

int Recorder::process(jack_nframes_t frames) {
    if (!armed_.load()) {
        return 0;
    }
    const std::size_t done = frames_.load();
    if (done == 0) {
        firstFrame_.store(jack_last_frame_time(client()));
    }
    // With a capacity of 2500 and cycles of 1024, the counts are 1024, 1024, 452 and then 0, so a
    // full recording is not written again.
    const std::size_t count = std::min<std::size_t>(frames, capacity_ - done);
    for (int c = 0; c < 2; ++c) {
        const auto* in = static_cast<const float*>(jack_port_get_buffer(ports_[c], frames));
        std::copy(in, in + count, samples_[c].begin() + static_cast<std::ptrdiff_t>(done));
    }
    // Stored after both channels and firstFrame_ are written: a test that sees full() may read
    // them all.
    frames_.store(done + count);
    return 0;
}

}  // namespace orvanta::test
