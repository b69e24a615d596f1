// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// korvel and lunder: the instrument as a JACK program, with its factory sounds and its editor in
// a window of its own (or headless with --no-gui, until SIGINT or SIGTERM). The sound is kept
// between runs. A failure is one line on standard error; a program with a window and no terminal
// to print to (started from the desktop menu) shows it in a window of its own as well.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>

#include "formats/jack/error_window.h"
#include "formats/jack/instrument_core.h"
#include "formats/jack/jack_session.h"
#include "formats/jack/kept_sound.h"
#include "formats/jack/standalone_window.h"
#include "formats/jack/stop_signals.h"
#include "orvanta_instrument_info.h"
#include "orvanta_program_info.h"
#include "params/variant_params.h"
#include "presets/factory_presets.h"
#include "presets/preset_bank.h"

namespace orvanta {
namespace {

// Parses the command line, loads the factory bank and then lists it or plays until something ends
// the program. Playing opens the X display first and the JACK client second, because the core can
// only be built once the client has told its sample rate. The core gets its sound before the
// session starts, and the editor window opens last. One loop then polls for stop signals, a lost
// server and a closed window. Startup failures return before the saving guard exists, so they
// leave the kept sound as it was.
std::string programName() {
    std::string name = kInstrumentInfo.name;
    for (char& c : name) {
        // Upper and lower case ASCII letters lie 32 apart, so 'K' (75) becomes 'k' (107); other
        // bytes stay as they are, whatever the locale.
        c = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
    return name;
}

// run() binds most of these fields to command-line options by reference, so the values here are
// what an absent option leaves behind. The zeros of channel and scale lie outside the ranges
// accepted there (1 to 16, 1 to 4), so they can only mean "not given".
struct Options {
    JackOptions jack;
    std::string preset;
    int channel = 0;  // 1 to 16, 0 for every channel
    bool noLimiter = false;
    bool listPresets = false;
    bool noGui = false;
    bool fromDesktop = false;
    bool reportFirstEvent = false;
    double scale = 0.0;  // 0: as the environment, the desktop or the default choose
};

// Where failures go: standard error always, and the error window when nobody may see that.
bool gShowErrors = false;

void printError(const std::string& message) {
    // The message goes through %s, so a percent sign in a file name or a reason prints as it is.
    std::fprintf(stderr, "%s: %s\n", programName().c_str(), message.c_str());
    std::fflush(stderr);
}

// For failures that end the program; what it can carry on from goes to printError() alone.
// gShowErrors must be settled before the first call, which run() does on both its paths.
void fail(const std::string& message) {
    printError(message);
    if (gShowErrors) {
        showErrorWindow(std::string(kInstrumentInfo.name) + ": cannot play", message);
    }
}

// Restores the sound of the last run: true when there was one.
bool restoreKeptSound(InstrumentCore& core, const std::string& path) {
    if (path.empty()) {
        return false;
    }
    KeptSound sound;
    std::string error;
    switch (loadKeptSound(path, sound, error)) {
        case KeptSoundRead::Absent:
            return false;
        case KeptSoundRead::Ignored:
            // No error window here: the caller falls back to a factory sound and playing goes on.
            printError("ignoring the sound kept from the last run: " + error);
            return false;
        case KeptSoundRead::Loaded:
            break;
    }
    // The file holds a name, not an index, so the index is looked up in the present bank. If no
    // sound bears that name it stays -1 and the values are restored all the same.
    int preset = -1;
    for (std::size_t i = 0; i < core.bank().presets.size(); ++i) {
        if (core.bank().presets[i].name == sound.presetName) {
            preset = static_cast<int>(i);
            break;
        }
    }
    core.restoreValues(sound.values, preset);
    return true;
}

void keepSound(const InstrumentCore& core, const std::string& path) {
    if (path.empty()) {
        return;
    }
    KeptSound sound;
    // Negative when no factory sound is current; the name then stays empty in the file.
    const int preset = core.currentPreset();
    if (preset >= 0) {
        sound.presetName = core.bank().presets[static_cast<std::size_t>(preset)].name;
    }
    for (int i = 0; i < kNumParams; ++i) {
        sound.values[static_cast<std::size_t>(i)] = core.parameters().getParameter(i);
    }
    std::string error;
    // This runs while play() is being left, so a failed save is only reported and does not change
    // the exit code.
    if (!saveKeptSound(path, sound, error)) {
        printError("the sound was not kept: " + error);
    }
}

void listPresets(const PresetBank& bank) {
    std::printf("Program  Name\n");
    for (std::size_t i = 0; i < bank.presets.size(); ++i) {
        // Numbers start at 1 here and indices at 0: the first sound, index 0, is listed as 1.
        std::printf("%7zu  %s\n", i + 1, bank.presets[i].name.c_str());
    }
}

// Returns the exit code: 0 when a signal, the end of the server or the closed window stops it, 1
// when it could not start.
int play(const Options& options, const PresetBank& bank) {
    int preset = 0;
    if (!options.preset.empty()) {
        preset = presetIndex(bank, options.preset);
        if (preset < 0) {
            fail("no factory sound is called '" + options.preset +
                 "' (give a name, or a number from 1 to " + std::to_string(bank.presets.size()) +
                 " as --list-presets shows them)");
            return 1;
        }
    }
    // Declared so that the client stops before the window and the core go.
    std::unique_ptr<InstrumentCore> core;
    std::unique_ptr<StandaloneWindow> window;
    std::unique_ptr<JackSession> session;
    std::string error;
    if (!options.noGui) {
        window = StandaloneWindow::create(error);
        if (window == nullptr) {
            // What failed is reaching the X display, so the message goes to standard error only
            // and names the way round it.
            printError(error + " (--no-gui runs without a window)");
            return 1;
        }
    }
    // A new thread inherits the signal mask of the thread that creates it, so this must come
    // before the JACK client is opened; otherwise a stop signal could be delivered to one of the
    // client's threads instead of being left for waitForStopSignal() below.
    blockStopSignals();
    session = JackSession::open(options.jack, error);
    if (session == nullptr) {
        fail(error);
        return 1;
    }
    core = std::make_unique<InstrumentCore>(bank, session->sampleRate());
    // The option counts from 1 and the core from 0: channel 10 becomes 9, and the default 0
    // becomes -1, which stands for every channel.
    core->setChannel(options.channel - 1);
    core->setLimiterOn(!options.noLimiter);
    const std::string keptPath = keptSoundPath(programName());
    // With --preset given the kept file is not even read. Without it, the first factory sound
    // (index 0) is the fallback.
    const bool restored = options.preset.empty() && restoreKeptSound(*core, keptPath);
    if (!restored) {
        core->selectPreset(preset);
    }
    std::string warnings;
    // Warnings do not stop the start and are printed below; only a false return ends the program.
    if (!session->start(*core, options.jack, warnings, error)) {
        fail(error);
        return 1;
    }
    if (!warnings.empty()) {
        std::fprintf(stderr, "%s", warnings.c_str());
    }
    const std::string playing =
        restored ? "the sound of the last run"
                 : "'" + bank.presets[static_cast<std::size_t>(preset)].name + "'";
    std::printf("%s: playing %s as JACK client '%s' at %.0f Hz\n", programName().c_str(),
                playing.c_str(), session->clientName().c_str(),
                static_cast<double>(session->sampleRate()));
    std::fflush(stdout);
    if (window != nullptr && !window->open(*core, session->clientName(), error, options.scale)) {
        fail(error);
        return 1;
    }
    // From here on every way out keeps the sound for the next run.
    struct KeepOnExit {
        // The references must stay valid until the destructor runs. They do, because this guard is
        // declared after the core, the session, the window and keptPath, and locals are destroyed
        // in reverse order: the sound is saved while all of them still exist.
        const InstrumentCore& core;
        const std::string& path;
        ~KeepOnExit() { keepSound(core, path); }
    } keepOnExit{*core, keptPath};

    bool reported = false;
    while (true) {
        // The wait also paces the loop: with 20 ms a turn, the window gets its idle() at most
        // about 50 times a second.
        if (waitForStopSignal(std::chrono::milliseconds(20))) {
            return 0;
        }
        if (session->serverGone()) {
            const std::string reason = session->shutdownReason();
            printError("the JACK server shut down" + (reason.empty() ? "" : " (" + reason + ")") +
                       "; stopping");
            return 0;
        }
        // engineFrame stays negative until an event has arrived; the flag makes the report appear
        // once.
        if (options.reportFirstEvent && !reported) {
            const InstrumentCore::FirstEvent first = core->firstEvent();
            if (first.engineFrame >= 0) {
                std::printf("first MIDI event at engine frame %lld, JACK frame %llu\n",
                            static_cast<long long>(first.engineFrame),
                            static_cast<unsigned long long>(first.hostFrame));
                std::fflush(stdout);
                reported = true;
            }
        }
        // Without a window the loop ends only by a signal or the loss of the server.
        if (window != nullptr && !window->idle()) {
            return 0;  // the window was closed
        }
    }
}

int run(int argc, char** argv) {
    Options options;
    // Set before the option is added, because capture_default_str() copies the current value into
    // the help text.
    options.jack.clientName = kInstrumentInfo.name;
    const std::string name = programName();
    CLI::App app{std::string(kInstrumentInfo.name) +
                     ": the instrument as a JACK program. MIDI in, two audio outputs.",
                 name};
    app.add_option("-n,--name", options.jack.clientName, "JACK client name")->capture_default_str();
    app.add_option("-s,--server", options.jack.serverName,
                   "JACK server name (default: $JACK_DEFAULT_SERVER, else the default server)");
    // The leading "!" makes CLI11 store false when the flag is given.
    app.add_flag("!--no-connect", options.jack.connectOutputs,
                 "Leave the audio outputs unconnected (default: connect them to the physical "
                 "playback ports)");
    app.add_flag("--connect-midi", options.jack.connectMidi,
                 "Connect the MIDI input to every physical MIDI source");
    app.add_option("-p,--preset", options.preset,
                   "Start with this factory sound, by name or by its number in --list-presets "
                   "(default: the sound of the last run, else the first)");
    app.add_option("-c,--channel", options.channel,
                   "Listen to this MIDI channel only, 1 to 16 (default: every channel)")
        ->check(CLI::Range(1, 16));
    app.add_flag("--no-limiter", options.noLimiter,
                 "Send the engine's output as it is, without the limiter that keeps it at or "
                 "below -0.3 dBFS");
    app.add_flag("-l,--list-presets", options.listPresets, "List the factory sounds and exit");
    app.add_flag("--no-gui", options.noGui, "Run without a window until SIGINT or SIGTERM");
    app.add_option("--scale", options.scale,
                   "Window scale, 1 to 4 (before ORVANTA_UI_SCALE and the desktop's Xft.dpi)")
        ->check(CLI::Range(1.0, 4.0));
    app.add_flag("--report-first-event", options.reportFirstEvent,
                 "Print the engine frame and JACK frame of the first MIDI message received");
    app.add_flag("--from-desktop", options.fromDesktop,
                 "Show failures in a window as well (the desktop menu's entry passes this)");
    app.set_version_flag("--version", name + " " + kVersionText + "\n" + kVersionNotice);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CLI11 signals --help and --version by throwing types derived from ParseError, so these
        // two handlers must stand before the general one. app.exit() prints the text and returns
        // 0.
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Parsing broke off before the usual assignment further down, so the choice is made here
        // from whatever options CLI11 had stored by then.
        gShowErrors = !options.noGui && (options.fromDesktop || isatty(STDERR_FILENO) == 0);
        fail(std::string(e.what()) + " (see --help)");
        return kExitUsage;
    }
    // Nobody reads standard error of a program started from the desktop menu.
    gShowErrors = !options.noGui && !options.listPresets &&
                  (options.fromDesktop || isatty(STDERR_FILENO) == 0);

    PresetBank bank;
    std::string error;
    if (!parsePresetBank(factoryPresetText(kInstrumentInfo.name),
                         factoryPresetSource(kInstrumentInfo.name), paramNamesOf(kVariantParams),
                         bank, error)) {
        fail(error);
        return 1;
    }
    // Listing needs the bank but neither a display nor a JACK server, so it ends before play()
    // opens them.
    if (options.listPresets) {
        listPresets(bank);
        return 0;
    }
    return play(options, bank);
}

}  // namespace
}  // namespace orvanta

// Catching here makes sure the stack unwinds, so the destructors in play() run even for an
// unexpected exception.
int main(int argc, char** argv) {
    try {
        return orvanta::run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
