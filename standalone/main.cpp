// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// korvel and lunder: the instrument as a JACK program, with its factory sounds and its editor in
// a window of its own (or headless with --no-gui, until SIGINT or SIGTERM).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>

#include "orvanta_program_info.h"
#include "params/variant_params.h"
#include "plugin/plugin_identity.h"
#include "presets/factory_presets.h"
#include "presets/preset_bank.h"
#include "standalone/instrument_core.h"
#include "standalone/jack_session.h"
#include "standalone/standalone_window.h"
#include "standalone/stop_signals.h"

namespace orvanta {
namespace {

// Runs the instrument as a command-line program until a stop signal, a JACK server shutdown or the
// closing of its window. main turns an escaped exception into exit code 1; run reads the command
// line, parses the factory sounds and either lists them or hands them to play. play opens the JACK
// session, builds the core at the session's sample rate, starts audio and then polls everything
// from one loop. A bad command line returns kExitUsage, and failures to set up return 1.
std::string programName() {
    std::string name = kEffectName;
    for (char& c : name) {
        // Only ASCII capitals change, whatever the locale: 'K' is 75 and becomes 107, which is
        // 'k'.
        c = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
    return name;
}

void printError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", programName().c_str(), message.c_str());
}

struct Options {
    JackOptions jack;
    std::string preset;
    bool listPresets = false;
    bool noGui = false;
    bool reportFirstEvent = false;
};

void listPresets(const PresetBank& bank) {
    std::printf("Program  Name\n");
    for (std::size_t i = 0; i < bank.presets.size(); ++i) {
        // Programs count from 1 while the vector counts from 0; the width of 7 matches the word
        // Program in the heading.
        std::printf("%7zu  %s\n", i + 1, bank.presets[i].name.c_str());
    }
}

int play(const Options& options, const PresetBank& bank) {
    int preset = 0;
    if (!options.preset.empty()) {
        preset = presetIndex(bank, options.preset);
        // A negative index means no match. The name is settled first, before a window or JACK
        // client exists.
        if (preset < 0) {
            printError("no factory sound is called '" + options.preset +
                       "' (--list-presets shows them)");
            return 1;
        }
    }
    // Declared so that the client stops before the window and the core go.
    std::unique_ptr<InstrumentCore> core;
    // Locals are destroyed in reverse order: session, window, core. The core is declared first
    // although it is built last, since it needs the session's sample rate.
    std::unique_ptr<StandaloneWindow> window;
    std::unique_ptr<JackSession> session;
    std::string error;
    if (!options.noGui) {
        window = StandaloneWindow::create(error);
        if (window == nullptr) {
            printError(error + " (--no-gui runs without a window)");
            return 1;
        }
    }
    // Comes before the session opens because on POSIX a new thread inherits the signal mask of the
    // thread that starts it.
    blockStopSignals();
    session = JackSession::open(options.jack, error);
    if (session == nullptr) {
        printError(error);
        return 1;
    }
    core = std::make_unique<InstrumentCore>(bank, session->sampleRate());
    // Chosen before start, so the client begins with this sound.
    core->selectPreset(preset);
    std::string warnings;
    if (!session->start(*core, options.jack, warnings, error)) {
        printError(error);
        return 1;
    }
    if (!warnings.empty()) {
        // Warnings do not stop the program. The text is printed as it is, so it must carry its own
        // line ends.
        std::fprintf(stderr, "%s", warnings.c_str());
    }
    std::printf("%s: playing '%s' as JACK client '%s' at %.0f Hz\n", programName().c_str(),
                bank.presets[static_cast<std::size_t>(preset)].name.c_str(),
                session->clientName().c_str(), static_cast<double>(session->sampleRate()));
    // stdout is fully buffered when piped; without the flush a script waiting for this line might
    // not see it until exit.
    std::fflush(stdout);
    if (window != nullptr && !window->open(*core, session->clientName(), error)) {
        printError(error);
        return 1;
    }

    bool reported = false;
    while (true) {
        // The timed wait also paces the loop: with 20 ms a pass, the window is served at most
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
        if (options.reportFirstEvent && !reported) {
            const InstrumentCore::FirstEvent first = core->firstEvent();
            // Frame 0 is a valid position, so only a negative frame means that no event has come
            // yet.
            if (first.engineFrame >= 0) {
                std::printf("first MIDI event at engine frame %lld, JACK frame %llu\n",
                            static_cast<long long>(first.engineFrame),
                            static_cast<unsigned long long>(first.hostFrame));
                std::fflush(stdout);
                reported = true;
            }
        }
        if (window != nullptr && !window->idle()) {
            return 0;  // the window was closed
        }
    }
}

int run(int argc, char** argv) {
    Options options;
    // Set before add_option, because capture_default_str copies the current value into the help
    // text.
    options.jack.clientName = kEffectName;
    const std::string name = programName();
    CLI::App app{std::string(kEffectName) +
                     ": the instrument as a JACK program. MIDI in, two audio outputs.",
                 name};
    app.add_option("-n,--name", options.jack.clientName, "JACK client name")->capture_default_str();
    app.add_option("-s,--server", options.jack.serverName,
                   "JACK server name (default: $JACK_DEFAULT_SERVER, else the default server)");
    // The leading '!' makes this a negative flag in CLI11: giving --no-connect stores false in
    // connectOutputs.
    app.add_flag("!--no-connect", options.jack.connectOutputs,
                 "Leave the audio outputs unconnected (default: connect them to the physical "
                 "playback ports)");
    app.add_flag("--connect-midi", options.jack.connectMidi,
                 "Connect the MIDI input to every physical MIDI source");
    app.add_option("-p,--preset", options.preset,
                   "Start with this factory sound (default: the first)");
    app.add_flag("-l,--list-presets", options.listPresets, "List the factory sounds and exit");
    app.add_flag("--no-gui", options.noGui, "Run without a window until SIGINT or SIGTERM");
    app.add_flag("--report-first-event", options.reportFirstEvent,
                 "Print the engine frame and JACK frame of the first MIDI message received");
    app.set_version_flag("--version", name + " " + kVersionText + "\n" + kVersionNotice);
    try {
        // CallForHelp and CallForVersion derive from ParseError, so their handlers must come
        // first; otherwise --help would be reported as a usage error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        printError(std::string(e.what()) + " (see --help)");
        return kExitUsage;
    }

    PresetBank bank;
    std::string error;
    if (!parsePresetBank(factoryPresetText(kEffectName), factoryPresetSource(kEffectName),
                         paramNamesOf(kVariantParams), bank, error)) {
        printError(error);
        return 1;
    }
    // Listing needs the parsed bank but neither a JACK server nor a display, so it branches off
    // before play.
    if (options.listPresets) {
        listPresets(bank);
        return 0;
    }
    return play(options, bank);
}

}  // namespace
}  // namespace orvanta

int main(int argc, char** argv) {
    try {
        return orvanta::run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
