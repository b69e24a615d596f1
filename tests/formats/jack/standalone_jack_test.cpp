// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// korvel and lunder as JACK programs on a private dummy server: what they play matches the
// renderer sample for sample (with the limiter off), they stop cleanly when the server changes
// or goes, the sustain pedal holds notes, the limiter keeps the output at -0.3 dBFS, --channel
// picks one channel, the sound comes back in the next run, and names too long for JACK are
// refused before libjack sees them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "presets/fxp_file.h"
#include "tests/formats/jack/child_process.h"
#include "tests/formats/jack/jack_test_rig.h"
#include "tests/tools/render/render_test_support.h"
#include "tools/render/midi_file.h"

namespace orvanta::test {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;
// Long enough that a loaded machine seldom makes a cycle late (a late cycle cannot match).
constexpr int kPeriod = 1024;
constexpr double kTailSeconds = 0.4;

struct Instrument {
    const char* name;
    const char* program;
    const char* plugin;
    const char* preset;  // played in the comparison
};

void PrintTo(const Instrument& instrument, std::ostream* out) {
    *out << instrument.name;
}

const Instrument kInstruments[] = {
    {"Korvel", ORVANTA_KORVEL_PROGRAM, ORVANTA_KORVEL_PLUGIN, ORVANTA_KORVEL_TEST_PRESET},
    {"Lunder", ORVANTA_LUNDER_PROGRAM, ORVANTA_LUNDER_PLUGIN, ORVANTA_LUNDER_TEST_PRESET},
};

// A short phrase: a chord, overlapping notes of several velocities, notes off a period's grid.
void writePhrase(const std::string& path) {
    MidiFileBuilder file(0, 480);
    const int track = file.addTrack();
    file.tempo(track, 0, 500000);
    file.note(track, 0, 480, 48, 100);
    file.note(track, 0, 480, 55, 80);
    file.note(track, 0, 960, 64, 60);
    file.note(track, 240, 200, 72, 127);
    file.note(track, 500, 300, 67, 90);
    file.note(track, 777, 500, 60, 45);
    file.note(track, 1000, 400, 76, 110);
    file.save(path);
}

struct Started {
    std::unique_ptr<ChildProcess> process;
    std::string client;
};

// Starts the program headless on the server and waits for its ports.
Started startProgram(const Instrument& instrument, const DummyJackServer& server,
                     TestClient& observer, std::vector<std::string> extra = {}) {
    Started started;
    started.client = std::string(instrument.name) + "-under-test";
    std::vector<std::string> argv = {instrument.program, "--no-gui", "--server",
                                     server.name(),      "--name",   started.client,
                                     "--no-connect"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    started.process = std::make_unique<ChildProcess>(argv);
    // The program says so once its client runs.
    const bool up = eventually(
        [&] {
            return started.process->out().find("playing") != std::string::npos &&
                   observer.hasPort(started.client + ":out_2");
        },
        5s);
    EXPECT_TRUE(up) << started.process->err() << started.process->out();
    return started;
}

class StandaloneOnJack : public ::testing::TestWithParam<Instrument> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << "jackd did not start: " << server.process().err();
        // The programs keep their sound here, not in the home folder, and start afresh.
        setenv("XDG_STATE_HOME", folder.path().c_str(), 1);
    }

    DummyJackServer server{kRate, kPeriod};
    TempFolder folder;
};

struct Comparison {
    int xruns = 0;
    std::int64_t compared = 0;
    std::int64_t differing = 0;
    std::int64_t firstDifference = -1;
    double rms = 0.0;
};

// One run of the program on the server, recorded, and compared with the renderer's output of
// the same MIDI from the same engine frame on.
void recordAndCompare(const Instrument& instrument, const DummyJackServer& server,
                      const std::string& midiPath, const TempFolder& folder, Comparison& result) {
    MidiSequence sequence;
    std::string error;
    ASSERT_TRUE(readMidiFile(midiPath, sequence, error)) << error;
    const auto seconds = sequence.lengthSeconds + kTailSeconds + 1.0;
    Recorder recorder(server.name(), static_cast<std::size_t>(seconds * kRate));
    MidiPlayer player(server.name(), sequence, kRate);
    ASSERT_TRUE(recorder.activate());
    ASSERT_TRUE(player.activate());
    Started program =
        startProgram(instrument, server, recorder,
                     {"--preset", instrument.preset, "--report-first-event", "--no-limiter"});
    ASSERT_TRUE(recorder.connect(program.client + ":out_1", recorder.inputPort(0)));
    ASSERT_TRUE(recorder.connect(program.client + ":out_2", recorder.inputPort(1)));
    ASSERT_TRUE(player.connect(player.outputPort(), program.client + ":midi_in"));
    std::this_thread::sleep_for(50ms);  // a few cycles with every connection in place
    const int xrunsBefore = recorder.xruns();
    recorder.start();
    std::this_thread::sleep_for(20ms);
    player.start();
    ASSERT_TRUE(eventually([&] { return recorder.full(); }, std::chrono::seconds(15)));
    result.xruns = recorder.xruns() - xrunsBefore;

    const std::regex report("first MIDI event at engine frame ([0-9]+), JACK frame ([0-9]+)");
    std::smatch match;
    std::string out;
    ASSERT_TRUE(eventually(
        [&] {
            out = program.process->out();
            return std::regex_search(out, match, report);
        },
        2s))
        << out << program.process->err();
    const std::int64_t engineFrame = std::stoll(match[1]);
    const std::int64_t jackFrame = std::stoll(match[2]);
    program.process->signal(SIGTERM);
    EXPECT_EQ(program.process->waitFor(3s), 0) << program.process->err();

    // The first event plays at the same engine frame in the render.
    const std::int64_t leadIn =
        engineFrame - secondsToFrame(sequence.events.front().seconds, kRate);
    ASSERT_GE(leadIn, 0);
    const std::string wavPath = folder.file("render.wav");
    const ToolRun render =
        runTool({instrument.plugin, "--midi", midiPath, "--preset", instrument.preset, "--rate",
                 std::to_string(kRate), "--block", std::to_string(kPeriod), "--lead-in",
                 std::to_string(leadIn), "--tail", std::to_string(kTailSeconds), "--out", wavPath,
                 "--quiet"});
    ASSERT_EQ(render.status, 0) << render.err;
    WavData wav;
    ASSERT_TRUE(readWav(wavPath, wav));

    // Engine frame e was recorded at index e + (jackFrame - engineFrame) - firstFrame.
    const std::int64_t shift =
        jackFrame - engineFrame - static_cast<std::int64_t>(recorder.firstFrame());
    ASSERT_LE(shift + engineFrame, jackFrame) << "the recording started after the first event";
    ASSERT_LE(shift + wav.frames, static_cast<std::int64_t>(recorder.frames()))
        << "the recording ended before the render";
    for (std::int64_t e = std::max<std::int64_t>(0, -shift); e < wav.frames; ++e) {
        for (int c = 0; c < 2; ++c) {
            ++result.compared;
            if (recorder.channel(c)[static_cast<std::size_t>(e + shift)] != wav.at(e, c)) {
                ++result.differing;
                result.firstDifference = result.firstDifference < 0 ? e : result.firstDifference;
            }
        }
    }
    result.rms = rms(wav.channel(0), static_cast<std::size_t>(engineFrame),
                     static_cast<std::size_t>(wav.frames));
}

TEST_P(StandaloneOnJack, PlaysWhatTheRendererRendersSampleForSample) {
    const std::string midiPath = folder.file("phrase.mid");
    writePhrase(midiPath);
    // A late cycle (an xrun, on a loaded machine) skips frames of one client and not of
    // another, so only a run without one can match; such a run is tried again.
    Comparison result;
    for (int attempt = 0; attempt < 3; ++attempt) {
        result = Comparison{};
        ASSERT_NO_FATAL_FAILURE(recordAndCompare(GetParam(), server, midiPath, folder, result));
        if (result.xruns == 0) {
            break;
        }
    }
    ASSERT_EQ(result.xruns, 0) << "every try had late cycles";
    EXPECT_GT(result.compared, kRate);
    EXPECT_EQ(result.differing, 0) << "first at engine frame " << result.firstDifference;
    EXPECT_GT(result.rms, 1e-3);
}

TEST_P(StandaloneOnJack, KeepsPlayingAcrossAPeriodChange) {
    const Instrument& instrument = GetParam();
    Recorder recorder(server.name(), 8192);
    ASSERT_TRUE(recorder.activate());
    Started program = startProgram(instrument, server, recorder);
    ASSERT_TRUE(recorder.connect(program.client + ":out_1", recorder.inputPort(0)));
    MidiSequence held;
    held.events.push_back({0, 0.0, 0x90, 60, 100, 3, 0});
    MidiPlayer player(server.name(), held, kRate);
    ASSERT_TRUE(player.activate());
    ASSERT_TRUE(player.connect(player.outputPort(), program.client + ":midi_in"));
    // A connection reaches the server's running graph a cycle or so after the call returns: a
    // note sent at once can go nowhere.
    std::this_thread::sleep_for(50ms);
    player.start();
    ASSERT_TRUE(eventually([&] { return player.finished(); }, 2s));

    for (jack_nframes_t period : {512u, 64u, 2048u}) {
        ASSERT_EQ(jack_set_buffer_size(player.client(), period), 0);
        EXPECT_TRUE(
            eventually([&] { return jack_get_buffer_size(player.client()) == period; }, 2s));
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(program.process->waitFor(0ms).has_value()) << program.process->err();
    }
    recorder.start();
    ASSERT_TRUE(eventually([&] { return recorder.full(); }, 5s));
    // The held note sounds in the last part, recorded after the changes.
    const std::vector<float>& out = recorder.channel(0);
    EXPECT_GT(rms(out, out.size() - 4096, out.size()), 1e-3);
    program.process->signal(SIGTERM);
    EXPECT_EQ(program.process->waitFor(3s), 0) << program.process->err();
}

TEST_P(StandaloneOnJack, ConnectsItsOutputsToThePlaybackPortsUnlessAskedNotTo) {
    Recorder observer(server.name(), 1);
    Started program = startProgram(GetParam(), server, observer, {});
    // startProgram passes --no-connect: nothing is connected.
    jack_port_t* out1 = jack_port_by_name(observer.client(), (program.client + ":out_1").c_str());
    ASSERT_NE(out1, nullptr);
    EXPECT_EQ(jack_port_connected(out1), 0);

    ChildProcess connected(
        {GetParam().program, "--no-gui", "--server", server.name(), "--name", "connected"});
    ASSERT_TRUE(
        eventually([&] { return connected.out().find("playing") != std::string::npos; }, 5s))
        << connected.err();
    jack_port_t* left = jack_port_by_name(observer.client(), "connected:out_1");
    jack_port_t* right = jack_port_by_name(observer.client(), "connected:out_2");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(jack_port_connected_to(left, "system:playback_1"));
    EXPECT_TRUE(jack_port_connected_to(right, "system:playback_2"));
    connected.signal(SIGINT);
    EXPECT_EQ(connected.waitFor(3s), 0) << connected.err();
}

// A process's JACK library talks to one server only: one server per test.
void expectCleanStopWhenTheServerGets(int signal, const Instrument& instrument,
                                      DummyJackServer& server) {
    Recorder observer(server.name(), 1);
    Started program = startProgram(instrument, server, observer);
    std::this_thread::sleep_for(100ms);
    server.process().signal(signal);
    ASSERT_EQ(program.process->waitFor(5s), 0) << program.process->err();
    const std::string err = program.process->err();
    EXPECT_NE(err.find("JACK server shut down"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_P(StandaloneOnJack, StopsWithOneMessageWhenTheServerStops) {
    expectCleanStopWhenTheServerGets(SIGTERM, GetParam(), server);
}

TEST_P(StandaloneOnJack, StopsWithOneMessageWhenTheServerIsKilled) {
    expectCleanStopWhenTheServerGets(SIGKILL, GetParam(), server);
}

// A plain sound whatever the factory sounds are: no attack or decay, full sustain, the shortest
// release, no filter; Korvel a sine, Lunder all four harmonics.
void addPlainSound(const Instrument& instrument, MidiSequence& sequence, std::uint8_t volume,
                   std::uint8_t channel = 0) {
    const auto cc = [&](std::uint8_t controller, std::uint8_t value) {
        sequence.events.push_back(
            {0, 0.0, static_cast<std::uint8_t>(0xB0 | channel), controller, value, 3, 0});
    };
    const bool korvel = std::string(instrument.name) == "Korvel";
    for (std::uint8_t controller = 70; controller <= 73; ++controller) {
        cc(controller, korvel ? 0 : 127);
    }
    cc(74, 0);
    cc(75, 0);
    cc(76, 127);
    cc(77, 0);
    cc(78, 127);
    cc(84, volume);
}

void addNote(MidiSequence& sequence, double on, double off, std::uint8_t note,
             std::uint8_t velocity = 100, std::uint8_t channel = 0) {
    sequence.events.push_back(
        {0, on, static_cast<std::uint8_t>(0x90 | channel), note, velocity, 3, 0});
    sequence.events.push_back({0, off, static_cast<std::uint8_t>(0x80 | channel), note, 0, 3, 0});
}

void addController(MidiSequence& sequence, double at, std::uint8_t controller, std::uint8_t value,
                   std::uint8_t channel = 0) {
    sequence.events.push_back(
        {0, at, static_cast<std::uint8_t>(0xB0 | channel), controller, value, 3, 0});
}

// Plays `sequence` (sorted here) to the program started with `extra` and records `seconds` of
// its first output from about the sequence's start.
std::vector<float> playAndRecord(const Instrument& instrument, const DummyJackServer& server,
                                 MidiSequence sequence, double seconds,
                                 const std::vector<std::string>& extra) {
    std::stable_sort(sequence.events.begin(), sequence.events.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.seconds < b.seconds; });
    Recorder recorder(server.name(), static_cast<std::size_t>(seconds * kRate));
    MidiPlayer player(server.name(), sequence, kRate);
    EXPECT_TRUE(recorder.activate());
    EXPECT_TRUE(player.activate());
    Started program = startProgram(instrument, server, recorder, extra);
    EXPECT_TRUE(recorder.connect(program.client + ":out_1", recorder.inputPort(0)));
    EXPECT_TRUE(player.connect(player.outputPort(), program.client + ":midi_in"));
    std::this_thread::sleep_for(50ms);
    recorder.start();
    player.start();
    EXPECT_TRUE(eventually([&] { return recorder.full(); }, std::chrono::seconds(10)));
    program.process->signal(SIGTERM);
    EXPECT_EQ(program.process->waitFor(3s), 0) << program.process->err();
    return recorder.channel(0);
}

double rmsBetween(const std::vector<float>& x, double from, double to) {
    return rms(x, static_cast<std::size_t>(from * kRate), static_cast<std::size_t>(to * kRate));
}

TEST_P(StandaloneOnJack, TheSustainPedalHoldsAReleasedNoteUntilPedalUp) {
    MidiSequence sequence;
    addPlainSound(GetParam(), sequence, 100);
    addNote(sequence, 0.05, 0.25, 60);  // without the pedal: gone at once
    addController(sequence, 0.60, 64, 127);
    addNote(sequence, 0.65, 0.85, 64);
    addController(sequence, 1.50, 64, 0);
    const std::vector<float> out =
        playAndRecord(GetParam(), server, sequence, 2.0, {"--preset", "1"});
    EXPECT_GT(rmsBetween(out, 0.10, 0.20), 1e-2);
    EXPECT_LT(rmsBetween(out, 0.40, 0.58), 1e-5);
    EXPECT_GT(rmsBetween(out, 1.00, 1.45), 1e-2) << "the pedal did not hold the note";
    EXPECT_LT(rmsBetween(out, 1.65, 1.95), 1e-5) << "pedal-up did not release the note";
}

TEST_P(StandaloneOnJack, TheLimiterKeepsTenLoudNotesAtTheCeilingAndNoLimiterLetsThemThrough) {
    MidiSequence sequence;
    addPlainSound(GetParam(), sequence, 127);
    for (int i = 0; i < 10; ++i) {
        addNote(sequence, 0.05, 0.8, static_cast<std::uint8_t>(36 + i * 48 / 9), 127);
    }
    const std::vector<float> limited =
        playAndRecord(GetParam(), server, sequence, 1.2, {"--preset", "1"});
    const std::vector<float> plain =
        playAndRecord(GetParam(), server, sequence, 1.2, {"--preset", "1", "--no-limiter"});
    const float ceiling = std::pow(10.0f, -0.3f / 20.0f);
    EXPECT_LE(peak(limited), ceiling);
    EXPECT_GT(peak(limited), 0.9f * ceiling);
    EXPECT_GT(peak(plain), 1.0f);
}

// The limiter's look-ahead (1.5 ms) delays the output: the ports say so to JACK.
TEST_P(StandaloneOnJack, TheLimitersDelayIsTheOutputsLatency) {
    for (const bool limiter : {true, false}) {
        SCOPED_TRACE(limiter ? "limiter" : "no limiter");
        Recorder observer(server.name(), 1);
        Started program = startProgram(
            GetParam(), server, observer,
            limiter ? std::vector<std::string>{} : std::vector<std::string>{"--no-limiter"});
        jack_port_t* out =
            jack_port_by_name(observer.client(), (program.client + ":out_1").c_str());
        ASSERT_NE(out, nullptr);
        const jack_nframes_t delay =
            limiter ? static_cast<jack_nframes_t>(0.0015 * kRate + 0.5) : 0;
        // JACK asks the program for its latencies when the graph settles, which may come a
        // little after its ports appear.
        jack_latency_range_t range{};
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        do {
            jack_port_get_latency_range(out, JackCaptureLatency, &range);
            if (range.min == delay && range.max == delay) {
                break;
            }
            std::this_thread::sleep_for(10ms);
        } while (std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(range.min, delay);
        EXPECT_EQ(range.max, delay);
        program.process->signal(SIGTERM);
        EXPECT_EQ(program.process->waitFor(3s), 0) << program.process->err();
    }
}

TEST_P(StandaloneOnJack, ChannelTwoIgnoresChannelOne) {
    MidiSequence sequence;
    addPlainSound(GetParam(), sequence, 100, 1);
    addPlainSound(GetParam(), sequence, 100, 0);
    addNote(sequence, 0.05, 0.40, 60, 100, 0);
    addController(sequence, 0.05, 64, 127, 0);  // nor its pedal
    addNote(sequence, 0.60, 0.90, 60, 100, 1);
    const std::vector<float> out =
        playAndRecord(GetParam(), server, sequence, 1.3, {"--preset", "1", "--channel", "2"});
    EXPECT_LT(rmsBetween(out, 0.0, 0.55), 1e-6) << "a note of channel 1 sounded";
    EXPECT_GT(rmsBetween(out, 0.65, 0.85), 1e-2);
    EXPECT_LT(rmsBetween(out, 1.0, 1.3), 1e-5);
}

TEST_P(StandaloneOnJack, AValueChangedByControllerComesBackAndADamagedFileIsIgnored) {
    const Instrument& instrument = GetParam();
    std::string program = instrument.name;
    program[0] = static_cast<char>(program[0] - 'A' + 'a');
    const std::string kept = folder.path() + "/orvanta/" + program + ".fxp";
    const auto keptValues = [&] {
        FxpProgram fxp;
        std::string error;
        EXPECT_TRUE(readFxpFile(kept, fxp, error)) << error;
        return fxp.values;
    };
    // First run: Vol and Release moved through the controller map, then stopped.
    MidiSequence moves;
    addController(moves, 0.0, 84, 20);
    addController(moves, 0.0, 77, 90);
    playAndRecord(instrument, server, moves, 0.3, {});
    std::vector<float> values = keptValues();
    ASSERT_EQ(values.size(), 15u);
    EXPECT_EQ(values[14], 20.0f / 127.0f);
    EXPECT_EQ(values[7], 90.0f / 127.0f);

    // Second run, no --preset: the values come back (and are kept again as they are).
    {
        Recorder observer(server.name(), 1);
        Started again = startProgram(instrument, server, observer);
        EXPECT_NE(again.process->out().find("playing the sound of the last run"), std::string::npos)
            << again.process->out();
        again.process->signal(SIGTERM);
        EXPECT_EQ(again.process->waitFor(3s), 0) << again.process->err();
        EXPECT_EQ(again.process->err(), "");
    }
    EXPECT_EQ(keptValues(), values);

    // A damaged file: one line, the first factory sound, and a good file after the run.
    std::filesystem::resize_file(kept, std::filesystem::file_size(kept) - 1);
    Recorder observer(server.name(), 1);
    Started damaged = startProgram(instrument, server, observer);
    const std::string err = damaged.process->err();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("ignoring the sound kept from the last run: " + kept), std::string::npos)
        << err;
    const std::string out = damaged.process->out();
    EXPECT_NE(out.find("playing '"), std::string::npos) << out;
    damaged.process->signal(SIGTERM);
    EXPECT_EQ(damaged.process->waitFor(3s), 0);
    EXPECT_NE(keptValues(), values);
}

TEST_P(StandaloneOnJack, NamesTooLongForJackAreRefusedBeforeLibjackSeesThem) {
    const Instrument& instrument = GetParam();
    const std::string tooLong(300, 's');
    struct Case {
        std::vector<std::string> args;
        const char* environment;  // JACK_DEFAULT_SERVER, or null
        const char* says;
    };
    const Case cases[] = {
        {{"--server", tooLong}, nullptr, "JACK server name is 300 characters long"},
        {{}, tooLong.c_str(), "server name in $JACK_DEFAULT_SERVER is 300 characters long"},
        {{"--server", server.name(), "--name", tooLong},
         nullptr,
         "client name is 300 characters long; JACK takes at most 63"},
        {{"--server", server.name(), "--name", std::string(64, 'c')},
         nullptr,
         "client name is 64 characters long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> argv = {instrument.program, "--no-gui"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        if (c.environment != nullptr) {
            setenv("JACK_DEFAULT_SERVER", c.environment, 1);
        }
        ChildProcess program(argv);
        unsetenv("JACK_DEFAULT_SERVER");
        ASSERT_EQ(program.waitFor(5s), 1) << program.err();
        const std::string err = program.err();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    // The longest name JACK takes plays.
    Recorder observer(server.name(), 1);
    const std::string longest(63, 'c');
    ChildProcess program({instrument.program, "--no-gui", "--server", server.name(), "--name",
                          longest, "--no-connect"});
    EXPECT_TRUE(eventually([&] { return observer.hasPort(longest + ":out_1"); }, 5s))
        << program.err();
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitFor(3s), 0) << program.err();
}

INSTANTIATE_TEST_SUITE_P(Instruments, StandaloneOnJack, ::testing::ValuesIn(kInstruments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandaloneWithoutServer, SaysSoInOneLineAndExitsAtOnce) {
    for (const Instrument& instrument : kInstruments) {
        ChildProcess program({instrument.program, "--no-gui", "--server",
                              "orvanta-no-such-server-" + std::to_string(getpid())});
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(program.waitFor(5s), 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        const std::string err = program.err();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("no JACK server"), std::string::npos) << err;
        // The server's own reason, from the status bits of the refused client.
        EXPECT_NE(err.find("JACK says: unable to connect to the server (status 0x11)"),
                  std::string::npos)
            << err;
        EXPECT_EQ(program.out(), "");
    }
}

TEST(StandaloneWithoutDisplay, SaysSoInOneLineAndExits) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    ChildProcess program({kInstruments[0].program});
    if (!saved.empty()) {
        setenv("DISPLAY", saved.c_str(), 1);
    }
    ASSERT_EQ(program.waitFor(5s), 1);
    const std::string err = program.err();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot open the X display"), std::string::npos) << err;
    EXPECT_NE(err.find("--no-gui"), std::string::npos) << err;
}

}  // namespace
}  // namespace orvanta::test
