// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formats/jack/jack_session.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvanta {
namespace {

// libjack prints its own diagnostics; the program says what went wrong in one line instead.
void quiet(const char*) {}

// JACK_SERVER_NAME_SIZE of JACK's sources (256, the final zero included); not in its headers.
constexpr std::size_t kMaxJackServerName = 255;
constexpr int kJackClientNameSize = 64;

// The messages of a block are handed to the core in batches on the stack.
constexpr std::uint32_t kMidiBatch = 128;

}  // namespace

// Several bits can be set at once, and their texts are joined with commas in table order.
// JackFailure is left out of the table because it accompanies the more specific bits, and it gets
// words only when none of those matched. Status 0x11, for example, gives "unable to connect to the
// server (status 0x11)".
std::string jackStatusText(unsigned status) {
    // What each bit of jack_status_t means, in the words of JACK's own documentation.
    static constexpr struct {
        unsigned bit;
        const char* text;
    } kBits[] = {
        {JackInvalidOption, "an invalid or unsupported option"},
        {JackNameNotUnique, "the client name is not unique"},
        {JackServerFailed, "unable to connect to the server"},
        {JackServerError, "communication error with the server"},
        {JackNoSuchClient, "no such client"},
        {JackLoadFailure, "unable to load an internal client"},
        {JackInitFailure, "unable to initialize the client"},
        {JackShmFailure, "unable to access shared memory"},
        {JackVersionError, "the client's protocol version does not match the server's"},
        {JackBackendError, "a backend error"},
        {JackClientZombie, "the client was made a zombie"},
    };
    std::string text;
    for (const auto& entry : kBits) {
        if ((status & entry.bit) != 0) {
            text += (text.empty() ? "" : ", ") + std::string(entry.text);
        }
    }
    if (text.empty()) {
        text = (status & JackFailure) != 0 ? "overall failure" : "no reason given";
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%x", status);
    return text + " (status " + code + ")";
}

// An option wins over the environment, and an empty variable counts as unset. `server` is filled
// in before the checks, so it holds the chosen name even when the result is false.
bool checkJackNames(const JackOptions& options, std::string& server, std::string& error) {
    const char* env = std::getenv("JACK_DEFAULT_SERVER");
    const bool fromEnvironment = options.serverName.empty() && env != nullptr && env[0] != '\0';
    server = !options.serverName.empty() ? options.serverName
             : fromEnvironment           ? std::string(env)
                                         : std::string("default");
    if (server.size() > kMaxJackServerName) {
        error = std::string("the JACK server name") +
                (fromEnvironment ? " in $JACK_DEFAULT_SERVER" : "") + " is " +
                std::to_string(server.size()) + " characters long; JACK takes at most " +
                std::to_string(kMaxJackServerName);
        return false;
    }
    // jackd 1.9's library says 65 with the final zero, its server takes 63 characters (its own
    // JACK_CLIENT_NAME_SIZE of 64 with the zero): the smaller of the two holds.
    const auto maxClient = static_cast<std::size_t>(
        std::max(std::min(jack_client_name_size(), kJackClientNameSize) - 1, 1));
    if (options.clientName.empty()) {
        error = "the JACK client name is empty";
        return false;
    }
    // With a library answer of 65 the limit is min(65, 64) - 1 = 63, so a name of 64 characters is
    // refused. The lower bound of 1 keeps a zero or negative answer from turning into a huge
    // unsigned limit.
    if (options.clientName.size() > maxClient) {
        error = "the JACK client name is " + std::to_string(options.clientName.size()) +
                " characters long; JACK takes at most " + std::to_string(maxClient);
        return false;
    }
    return true;
}

std::unique_ptr<JackSession> JackSession::open(const JackOptions& options, std::string& error) {
    // Set before any other libjack call, so that a failed connection prints nothing of its own.
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    // libjack copies the names into buffers of fixed size without looking: they are checked here.
    std::string server;
    if (!checkJackNames(options, server, error)) {
        return nullptr;
    }
    // The session owns the client from the moment it is opened: each early return below destroys
    // the session, and its destructor closes the client along with any ports already registered.
    // The constructor is private, hence no make_unique.
    std::unique_ptr<JackSession> session(new JackSession);
    jack_status_t status{};
    // The server is named always, so that libjack never reads the environment on its own.
    session->client_ = jack_client_open(options.clientName.c_str(),
                                        jack_options_t(JackNoStartServer | JackServerName), &status,
                                        server.c_str());
    if (session->client_ == nullptr) {
        const std::string reason = "JACK says: " + jackStatusText(status);
        // Only this bit means that no server answered; other failures, such as a refused client,
        // get the general message.
        if ((status & JackServerFailed) != 0) {
            error = "no JACK server '" + server +
                    "' is running (start jackd, or use PipeWire's JACK library); " + reason;
        } else {
            error = "cannot connect to the JACK server '" + server + "' as '" + options.clientName +
                    "'; " + reason;
        }
        return nullptr;
    }
    jack_client_t* client = session->client_;
    session->midiIn_ =
        jack_port_register(client, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    session->outputs_[0] =
        jack_port_register(client, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    session->outputs_[1] =
        jack_port_register(client, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (session->midiIn_ == nullptr || session->outputs_[0] == nullptr ||
        session->outputs_[1] == nullptr) {
        error = "the JACK server refused to make the client's ports";
        return nullptr;
    }
    return session;
}

// Deactivating stops the process callback, which uses the core given to start(), so that core must
// outlive the session. After a shutdown there is no server left to deactivate with, but the close
// is still needed to release the library's side of the client.
JackSession::~JackSession() {
    if (client_ != nullptr) {
        if (!serverGone()) {
            jack_deactivate(client_);
        }
        jack_client_close(client_);
    }
}

float JackSession::sampleRate() const {
    return static_cast<float>(jack_get_sample_rate(client_));
}

// Asked from JACK rather than taken from the options, because the server may change a name that is
// already in use to make it unique.
std::string JackSession::clientName() const {
    return jack_get_client_name(client_);
}

// The buffer is read only after serverGone() returned true. Its acquire load pairs with the
// release store in shutDown(), so the text is complete by then.
std::string JackSession::shutdownReason() const {
    return serverGone() ? std::string(shutdownReason_) : std::string();
}

// The order matters: the core and the starting rate are in place before any callback can run, the
// callbacks are registered while the client is still inactive, and connections come after
// activation because JACK refuses them for an inactive client. Only a failed activation gives
// false.
bool JackSession::start(InstrumentCore& core, const JackOptions& options, std::string& warnings,
                        std::string& error) {
    core_ = &core;
    pendingRate_.store(sampleRate(), std::memory_order_relaxed);
    bufferSize_.store(jack_get_buffer_size(client_), std::memory_order_relaxed);
    jack_set_process_callback(client_, process, this);
    jack_set_buffer_size_callback(client_, bufferSizeChanged, this);
    jack_set_sample_rate_callback(client_, sampleRateChanged, this);
    jack_on_info_shutdown(client_, shutDown, this);
    jack_set_latency_callback(client_, latencyAsked, this);
    if (jack_activate(client_) != 0) {
        error = "the JACK server did not start the client";
        return false;
    }
    // jack_connect takes the source port first, so `fromUs` decides which side our port stands on.
    // `targets` is a null-terminated list owned by this lambda, or null when no port matched.
    const auto connectAll = [&](const char** targets, bool fromUs, jack_port_t* const* ours,
                                int ourCount, const char* what) {
        if (targets == nullptr || targets[0] == nullptr) {
            warnings += std::string("no physical ") + what + " ports to connect to\n";
        } else if (fromUs) {
            // out_1 to the first playback port, out_2 to the second (or the first again).
            for (int i = 0; i < ourCount; ++i) {
                // With a single playback port both outputs go to index 0 and are mixed there. With
                // four ports, out_1 goes to the first, out_2 to the second and the rest stay
                // unconnected.
                const char* target = targets[std::min(i, targets[1] == nullptr ? 0 : 1)];
                if (jack_connect(client_, jack_port_name(ours[i]), target) != 0) {
                    warnings += std::string("cannot connect ") + jack_port_name(ours[i]) + " to " +
                                target + "\n";
                }
            }
        } else {
            // All physical sources are connected to the one input, and JACK merges their events.
            for (const char** source = targets; *source != nullptr; ++source) {
                if (jack_connect(client_, *source, jack_port_name(ours[0])) != 0) {
                    warnings += std::string("cannot connect ") + *source + " to " +
                                jack_port_name(ours[0]) + "\n";
                }
            }
        }
        // The list comes from libjack and is released with its own function, after the warnings
        // have copied the port names they need.
        if (targets != nullptr) {
            jack_free(targets);
        }
    };
    if (options.connectOutputs) {
        // Direction is seen from the port: a sound card's playback port is an input, and a MIDI
        // source below is an output.
        connectAll(jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                  JackPortIsPhysical | JackPortIsInput),
                   true, outputs_, 2, "audio playback");
    }
    if (options.connectMidi) {
        connectAll(jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE,
                                  JackPortIsPhysical | JackPortIsOutput),
                   false, &midiIn_, 1, "MIDI source");
    }
    return true;
}

// Runs on JACK's realtime thread, so it must not block or allocate. A new sample rate is applied
// here, before the first block of the cycle, so that the core never changes rate while it renders.
int JackSession::process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<JackSession*>(arg);
    InstrumentCore& core = *self->core_;
    const float rate = self->pendingRate_.load(std::memory_order_relaxed);
    if (rate > 0.0f && rate != core.sampleRate()) {
        core.setSampleRate(rate);
    }
    auto* left = static_cast<float*>(jack_port_get_buffer(self->outputs_[0], frames));
    auto* right = static_cast<float*>(jack_port_get_buffer(self->outputs_[1], frames));
    void* midi = jack_port_get_buffer(self->midiIn_, frames);
    const jack_nframes_t blockStart = jack_last_frame_time(self->client_);
    const std::uint32_t count = jack_midi_get_event_count(midi);

    // Batches of messages go to the core with the frames rendered so far: the core renders a
    // batch's block part only up to the next batch's first frame.
    BlockMidi batch[kMidiBatch];
    std::uint32_t done = 0;
    std::uint32_t next = 0;
    // Usually one pass: up to 128 messages fit in one batch and the part covers the whole cycle,
    // also with no messages at all. With 130 messages in 256 frames and the 129th at frame 100,
    // the first pass renders frames 0 to 99 with 128 messages, and the second renders 100 to 255
    // with the last two.
    while (true) {
        std::uint32_t size = 0;
        while (next < count && size < kMidiBatch) {
            jack_midi_event_t event;
            // `next` moves on even when the read fails, so an unreadable event is skipped instead
            // of being tried forever.
            if (jack_midi_event_get(&event, midi, next++) != 0) {
                continue;
            }
            BlockMidi& message = batch[size++];
            // The core counts frames from the start of the part: with 100 frames done, an event at
            // 130 becomes 30. An event earlier than `done` lands on frame 0, where the plain
            // unsigned subtraction would wrap round.
            message.frame = std::max<std::uint32_t>(event.time, done) - done;
            // Three bytes are the longest channel message; of a longer event, such as system
            // exclusive, only the first three are passed on.
            message.size = static_cast<std::uint8_t>(std::min<std::size_t>(event.size, 3));
            std::memcpy(message.bytes, event.buffer, message.size);
        }
        // The part ends before the first message the batch could not take.
        std::uint32_t end = frames;
        if (next < count) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, midi, next) == 0) {
                // The clamp keeps `done` from moving backwards or past the buffers. The result can
                // equal `done`, for example when 200 messages share frame 0: the first part then
                // has no frames, yet its 128 messages still go to the core.
                end = std::clamp<std::uint32_t>(event.time, done, frames);
            }
        }
        core.process(std::span(batch, size), left + done, right + done, end - done,
                     std::uint64_t{blockStart} + done);
        done = end;
        if (next >= count) {
            break;
        }
    }
    if (done < frames) {
        core.process({}, left + done, right + done, frames - done,
                     std::uint64_t{blockStart} + done);
    }
    core.finishCycle(left, right, frames);
    return 0;
}

int JackSession::bufferSizeChanged(jack_nframes_t frames, void* arg) {
    // Nothing to reallocate: the core renders straight into the server's buffers.
    static_cast<JackSession*>(arg)->bufferSize_.store(frames, std::memory_order_relaxed);
    return 0;
}

// Only notes the rate; process() compares it with the core's at the start of the next cycle and
// applies it there, on the thread that renders.
int JackSession::sampleRateChanged(jack_nframes_t rate, void* arg) {
    static_cast<JackSession*>(arg)->pendingRate_.store(static_cast<float>(rate),
                                                       std::memory_order_relaxed);
    return 0;
}

void JackSession::latencyAsked(jack_latency_callback_mode_t mode, void* arg) {
    // The limiter's look-ahead delays what the outputs carry behind what came in on midi_in.
    auto* self = static_cast<JackSession*>(arg);
    const jack_nframes_t delay = self->core_ != nullptr ? self->core_->outputDelay() : 0;
    jack_latency_range_t range{};
    // Capture latency travels downstream, so what midi_in reports is passed to both outputs with
    // the limiter's delay added. Playback latency, below, travels the other way, from the outputs
    // to midi_in.
    if (mode == JackCaptureLatency) {
        jack_port_get_latency_range(self->midiIn_, JackCaptureLatency, &range);
        range.min += delay;
        range.max += delay;
        for (jack_port_t* output : self->outputs_) {
            jack_port_set_latency_range(output, JackCaptureLatency, &range);
        }
        return;
    }
    jack_latency_range_t outputs{};
    for (int i = 0; i < 2; ++i) {
        jack_port_get_latency_range(self->outputs_[i], JackPlaybackLatency, &range);
        // The first output seeds the range, since starting from the zeroed struct would hold the
        // minimum at 0. Outputs of 256..512 and 128..300 merge to 128..512, and a delay of 64
        // makes that 192..576 for midi_in.
        outputs.min = i == 0 ? range.min : std::min(outputs.min, range.min);
        outputs.max = i == 0 ? range.max : std::max(outputs.max, range.max);
    }
    outputs.min += delay;
    outputs.max += delay;
    jack_port_set_latency_range(self->midiIn_, JackPlaybackLatency, &outputs);
}

// The copy stops one byte short of the buffer, whose last byte stays zero from its initialization,
// so a long reason is cut but still terminated. The flag is raised last, because readers take it
// as the sign that the text is ready.
void JackSession::shutDown(jack_status_t code, const char* reason, void* arg) {
    (void)code;
    auto* self = static_cast<JackSession*>(arg);
    std::strncpy(self->shutdownReason_, reason != nullptr ? reason : "",
                 sizeof self->shutdownReason_ - 1);
    self->serverGone_.store(true, std::memory_order_release);
}

}  // namespace orvanta
