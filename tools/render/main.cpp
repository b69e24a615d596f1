// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// orvanta-render: plays a standard MIDI file, or a built-in demo phrase, through any VST 2.4 or
// LV2 instrument and writes the result as a WAV file, optionally with a picture of it.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/lv2/lv2_instance.h"
#include "host/lv2/open_instrument.h"
#include "host/vst_host.h"
#include "orvanta_program_info.h"
#include "tools/render/demo_phrase.h"
#include "tools/render/factory_preset_option.h"
#include "tools/render/lv2_info.h"
#include "tools/render/midi_file.h"
#include "tools/render/output_file.h"
#include "tools/render/param_assignment.h"
#include "tools/render/plugin_info.h"
#include "tools/render/progress_bar.h"
#include "tools/render/render_plot.h"
#include "tools/render/render_session.h"
#include "tools/render/render_writer.h"
#include "tools/render/sample_spool.h"
#include "tools/render/wav_writer.h"

namespace orvanta {
namespace {

// Turns a command line into one finished render. run() reads and checks the options, installs the
// signal handlers and calls render(), which loads the MIDI sequence and the plug-in, applies the
// preset and the parameters, and opens the output files. renderInto() then moves the frames
// through a RenderWriter, and finishFiles() completes the files once that has succeeded. The
// interrupt handler and the render share stopRequested, which turns a first interrupt into an
// orderly end.
constexpr const char* kToolName = "orvanta-render";

// Set by onInterrupt(), handed to renderSequence() and read by render() to choose the exit code.
// It is atomic because a handler can run between any two steps of the program.
std::atomic<bool> stopRequested{false};

void onInterrupt(int) {
    // exchange() returns the old value, so the first signal just sets the flag and the next one,
    // of whichever of the three kinds, finds it set.
    if (stopRequested.exchange(true)) {
        // A second interrupt while a plug-in does not return: leave at once, but clean.
        removePendingFilesNow();
        // _exit() skips exit handlers and static destructors, which must not run from inside a
        // signal handler. 130 is the shell's convention for an end by SIGINT, 128 + 2.
        _exit(130);
    }
}

// Restores the default action and raises the same signal again, so the process still dies of the
// original cause and the caller sees it. The signal is blocked while its handler runs, so the
// raised one takes effect when this function returns.
void onFatalSignal(int signal) {
    removePendingFilesNow();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installSignalHandlers() {
    struct sigaction interrupt {};
    // The flags stay 0, so a system call broken off by one of these signals may fail with EINTR
    // instead of being restarted.
    interrupt.sa_handler = onInterrupt;
    sigemptyset(&interrupt.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(s, &interrupt, nullptr);
    }
    // A plug-in that crashes must not leave a partial file behind.
    struct sigaction fatal {};
    fatal.sa_handler = onFatalSignal;
    sigemptyset(&fatal.sa_mask);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        sigaction(s, &fatal, nullptr);
    }
    // A reader that goes away is a write error of one line, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
}

// Errors and warnings go to stderr because stdout may be carrying the WAV data.
void printError(const std::string& message) {
    std::fprintf(stderr, "%s: error: %s\n", kToolName, message.c_str());
}

void printWarning(const std::string& message) {
    std::fprintf(stderr, "%s: warning: %s\n", kToolName, message.c_str());
}

// The command line as run() fills it in; the initial values are the defaults that --help shows. An
// empty outPath means a name made from the plug-in, an empty plotPath no picture, and an empty
// midiPath the demo phrase.
struct Options {
    std::string pluginPath;
    std::string midiPath;
    std::string outPath;
    std::string plotPath;
    std::string format = "float32";
    // Optional, because 0 is a level one can ask for and cannot also mean "not given".
    std::optional<double> normalizeDbfs;
    int rate = 44100;
    int block = 512;
    double tail = 2.0;
    std::vector<std::string> params;
    std::string preset;
    bool listPresets = false;
    // Counted in frames, unlike the tail, which is in seconds.
    std::int64_t leadIn = 0;
    bool info = false;
    bool quiet = false;
};

// A file name made of the plug-in's own name, or of its file's name when it has none.
std::string defaultOutputName(const std::string& effectName, const std::string& pluginPath) {
    std::string name;
    for (char c : effectName) {
        // Explicit ranges keep the result independent of the locale. A slash becomes "_", so the
        // name cannot point into another folder, and a letter of two UTF-8 bytes becomes "__".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ' ';
        name += plain ? c : '_';
    }
    // Spaces and dots go from both ends, so a name such as ".." ends up empty and takes the
    // fallback below, and the file does not become a hidden one.
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) {
        name.pop_back();
    }
    while (!name.empty() && (name.front() == ' ' || name.front() == '.')) {
        name.erase(name.begin());
    }
    if (name.empty()) {
        // "plugins/Synth.so" gives "Synth" and so "Synth.wav". A path that ends in a slash leaves
        // nothing here, which gives "render.wav".
        const auto slash = pluginPath.find_last_of('/');
        name = slash == std::string::npos ? pluginPath : pluginPath.substr(slash + 1);
        const auto dot = name.find_last_of('.');
        // A dot in first place is not taken for the start of an extension, so the name is not cut
        // to nothing.
        if (dot != std::string::npos && dot > 0) {
            name.resize(dot);
        }
    }
    return (name.empty() ? "render" : name) + ".wav";
}

// Whether a file name ends in .png, in any letter case.
bool namesPng(const std::string& path) {
    // Without a slash find_last_of() returns npos, and npos + 1 wraps to 0, so the whole path is
    // the base name.
    const std::string base = path.substr(path.find_last_of('/') + 1);
    // ".png" alone is refused, as it has no name before the extension.
    if (base.size() <= 4) {
        return false;
    }
    std::string extension = base.substr(base.size() - 4);
    for (char& c : extension) {
        // tolower() is undefined for negative values, which a plain char above 0x7F can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension == ".png";
}

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

// The parameter assignments of --param, parsed before anything is loaded.
bool parseAssignments(const Options& options, std::vector<ParamAssignment>& assignments) {
    std::string error;
    for (const std::string& text : options.params) {
        ParamAssignment assignment;
        if (!parseParamAssignment(text, assignment, error)) {
            printError(error);
            return false;
        }
        // The order of the command line is kept, so a later assignment to the same parameter is
        // applied last and wins.
        assignments.push_back(assignment);
    }
    return true;
}

// The MIDI file of --midi, or the demo phrase.
bool loadSequence(const Options& options, MidiSequence& sequence) {
    if (options.midiPath.empty()) {
        sequence = demoPhrase();
        return true;
    }
    std::string error;
    if (!readMidiFile(options.midiPath, sequence, error)) {
        printError(error);
        return false;
    }
    return true;
}

// The instrument at the rate and block size of the options: an LV2 bundle or URI, or a VST file.
std::unique_ptr<host::Instrument> openPlugin(const Options& options) {
    host::HostSettings settings;
    settings.sampleRate = static_cast<float>(options.rate);
    settings.blockSize = options.block;
    std::string error;
    std::unique_ptr<host::Instrument> plugin =
        host::openInstrument(options.pluginPath, settings, error);
    // The error is printed here, so the caller just has to test for null.
    if (plugin == nullptr) {
        printError(error);
    }
    return plugin;
}

// The format decides which of vst() and lv2() is dereferenced.
std::string infoText(host::Instrument& plugin) {
    switch (plugin.format()) {
        case host::PluginFormat::Vst2:
            return pluginInfoText(*plugin.vst());
        case host::PluginFormat::Lv2:
            return lv2InfoText(*plugin.lv2());
    }
    return {};
}

// What the format says when a plug-in does not call itself an instrument.
const char* notAnInstrumentReason(host::PluginFormat format) {
    switch (format) {
        case host::PluginFormat::Vst2:
            return "no synth flag or category";
        case host::PluginFormat::Lv2:
            return "no lv2:InstrumentPlugin class";
    }
    return "the format has no such flag";
}

bool applyPreset(host::Instrument& plugin, const Options& options) {
    std::string error;
    // Without --preset the first test ends the condition and the plug-in keeps its own settings.
    if (!options.preset.empty() && !applyFactoryPreset(plugin, options.preset, error)) {
        printError(error);
        return false;
    }
    return true;
}

// Reads the parameter names once, then resolves and sets the assignments in order. A name that
// does not resolve ends the render, though the assignments before it have already reached the
// plug-in.
bool applyParameters(host::Instrument& plugin, const std::vector<ParamAssignment>& assignments) {
    std::vector<std::string> names;
    for (int i = 0; i < plugin.numParameters(); ++i) {
        names.push_back(plugin.parameterName(i));
    }
    std::string error;
    for (const ParamAssignment& assignment : assignments) {
        const std::optional<int> index = resolveParam(assignment, names, error);
        if (!index) {
            printError(error);
            return false;
        }
        // A value outside the range is reported but still sent to the plug-in as given.
        if (assignment.value < 0.0f || assignment.value > 1.0f) {
            printWarning("--param '" + assignment.text +
                         "': value outside the normalized range 0 to 1");
        }
        plugin.setParameter(*index, assignment.value);
    }
    return true;
}

// The WAV file and the optional picture.
struct RenderFiles {
    WavWriter wav;
    // Null without --plot; openFiles() makes it and finishFiles() frees it.
    std::unique_ptr<RenderPlot> plot;
    OutputFile plotFile;

    // Whether the summary must keep off standard output, as a file is written there.
    bool onStandardOutput() const {
        return wav.file().isStandardOutput() || plotFile.isStandardOutput();
    }
};

bool openFiles(const Options& options, const std::string& effectName, int channels,
               std::int64_t totalFrames, SampleFormat format, RenderFiles& files) {
    std::string error;
    // Tested before a file is created, so a render that is too long leaves nothing on disk.
    if (!fitsInWav(totalFrames, channels, format)) {
        printError("a render of " + secondsText(double(totalFrames) / options.rate) +
                   " does not fit in a WAV file (4 GiB)");
        return false;
    }
    const std::string outPath = options.outPath.empty()
                                    ? defaultOutputName(effectName, options.pluginPath)
                                    : options.outPath;
    if (!files.wav.open(outPath, channels, options.rate, format, totalFrames, error)) {
        printError(error);
        return false;
    }
    if (!options.plotPath.empty()) {
        // Created before the render, so a path that cannot be written fails at once and not after
        // minutes of work.
        if (!files.plotFile.create(options.plotPath, error)) {
            printError(error);
            return false;
        }
        files.plot = std::make_unique<RenderPlot>(totalFrames, options.rate);
    }
    return true;
}

// Draws the picture, then completes the WAV file and the picture's file.
bool finishFiles(const std::string& title, RenderFiles& files) {
    std::string error;
    // Kept in a variable because the plot is gone by the time its file is committed.
    const bool plotting = files.plot != nullptr;
    if (plotting) {
        // A failed drawing returns before finish() and commit(), so neither file is completed.
        const bool drawn = files.plot->write(files.plotFile, title, error);
        files.plot.reset();
        releaseDrawingCaches();
        if (!drawn) {
            printError(error);
            return false;
        }
    }
    // The WAV file comes first, so the picture is committed only when the audio it shows has been
    // completed.
    if (!files.wav.finish(error)) {
        printError(error);
        return false;
    }
    if (plotting && !files.plotFile.commit(error)) {
        printError(error);
        return false;
    }
    return true;
}

// The numbers in outcome.stats belong to the frames as the plug-in made them, and those in written
// come from the writer, behind the --normalize pass.
void printWarnings(const Options& options, SampleFormat format, const RenderOutcome& outcome,
                   const SignalStats& written) {
    if (outcome.stats.nonFinite() > 0) {
        printWarning(std::to_string(outcome.stats.nonFinite()) +
                     " samples were not finite numbers and were written as 0");
    }
    // The negated comparison also holds for a NaN peak, which "<= 0" would let through.
    if (options.normalizeDbfs && !(outcome.stats.peak() > 0.0f)) {
        printWarning("the render is silent; --normalize left it as it is");
    }
    // A peak of exactly 1.0 is full scale and brings no warning.
    if (written.peak() > 1.0f) {
        printWarning("the peak is " + signedDbfsText(written.peak()) + " at " +
                     secondsText(double(written.peakFrame()) / options.rate) +
                     ", above full scale; " +
                     (format == SampleFormat::Float32 ? "players will clip it"
                                                      : options.format + " samples were clipped") +
                     " (--normalize -1 scales it down)");
    }
}

void printSummary(const Options& options, const RenderFiles& files, int channels,
                  const RenderOutcome& outcome, const SignalStats& written) {
    if (options.quiet) {
        return;
    }
    // When the WAV file or the picture goes to standard output, the summary goes with the
    // warnings.
    std::FILE* out = files.onStandardOutput() ? stderr : stdout;
    // For example, 441000 frames at 44100 Hz are 10 s, and 0.5 s of wall time makes that 20.0x. A
    // wall time of 0 prints 0.0x instead of dividing by it.
    const double seconds = double(outcome.frames) / options.rate;
    std::fprintf(out, "Wrote %s: %s (%lld frames, %d channel%s, %d Hz, %s)\n",
                 files.wav.file().shownName().c_str(), secondsText(seconds).c_str(),
                 static_cast<long long>(outcome.frames), channels, channels == 1 ? "" : "s",
                 options.rate, options.format.c_str());
    std::fprintf(out, "Peak %s, RMS %s, rendered at %.1fx real time\n",
                 dbfsText(written.peak()).c_str(), dbfsText(written.rms()).c_str(),
                 outcome.wallSeconds > 0 ? seconds / outcome.wallSeconds : 0.0);
    if (!options.plotPath.empty()) {
        std::fprintf(out, "Wrote %s\n", options.plotPath.c_str());
    }
}

// Renders into the files; with --normalize, first into a spool, then scaled into the files.
bool renderInto(host::Instrument& plugin, const Options& options, const MidiSequence& sequence,
                std::int64_t totalFrames, RenderWriter& writer, RenderOutcome& outcome,
                std::string& error) {
    // The bar is drawn only on a terminal, so stderr sent to a log file does not fill up with it.
    ProgressBar progress(!options.quiet && isatty(STDERR_FILENO) == 1, totalFrames, options.rate);
    SampleSpool spool(plugin.numOutputs());
    // Opened before the plug-in starts, so a spool that cannot be made costs no rendering time.
    if (options.normalizeDbfs && !spool.open(error)) {
        return false;
    }
    // The two sinks have different types, and the conditional needs a common one; the cast makes
    // it FrameSink&.
    FrameSink& first = options.normalizeDbfs ? static_cast<FrameSink&>(spool) : writer;
    plugin.start();
    const bool rendered =
        renderSequence(plugin, sequence, totalFrames,
                       {first, progress, stopRequested, options.leadIn}, outcome, error);
    // finish() and stop() come before the result is tested, so a failed or interrupted render also
    // ends the bar and stops the plug-in.
    progress.finish();
    plugin.stop();
    if (!rendered) {
        return false;
    }
    if (options.normalizeDbfs) {
        // The peak is known only when the last frame has been rendered, which is why the spool is
        // needed. The gain must be set before replay() sends its first frame: a peak of 0.5 and a
        // target of 0 dBFS call for a gain of 2.
        writer.setGain(normalizingGain(outcome.stats.peak(), *options.normalizeDbfs));
        if (!spool.replay(writer, error)) {
            return false;
        }
    }
    return true;
}

int render(const Options& options) {
    std::vector<ParamAssignment> assignments;
    MidiSequence sequence;
    // Done before the plug-in is loaded, so a mistyped --param or a bad MIDI file fails without
    // running plug-in code.
    if (!parseAssignments(options, assignments) || !loadSequence(options, sequence)) {
        return 1;
    }
    // run() has already limited the name to the three known ones; the fallback repeats the default
    // in Options.
    const SampleFormat format =
        sampleFormatFromName(options.format).value_or(SampleFormat::Float32);

    std::unique_ptr<host::Instrument> plugin = openPlugin(options);
    if (plugin == nullptr) {
        return 1;
    }
    // --info and --list-presets return before an output file is opened; given together, --info
    // wins.
    if (options.info) {
        std::fputs(infoText(*plugin).c_str(), stdout);
        return 0;
    }
    if (options.listPresets) {
        PresetBank bank;
        std::string error;
        if (!factoryBankOf(*plugin, bank, error)) {
            printError(error);
            return 1;
        }
        std::fputs(presetListText(bank).c_str(), stdout);
        return 0;
    }

    // The raw name goes to defaultOutputName(), which replaces characters itself. Messages and the
    // picture's title use the printable form.
    const std::string effectName = plugin->name();
    const std::string shownName =
        printableText(effectName.empty() ? options.pluginPath : effectName);
    if (!plugin->isInstrument()) {
        printWarning(shownName + " is not an instrument (" +
                     notAnInstrumentReason(plugin->format()) + "); rendering anyway");
    }
    const int channels = plugin->numOutputs();
    if (channels <= 0) {
        printError(shownName + " has no audio outputs");
        return 1;
    }
    // A factory sound first, so that --param settings change it.
    if (!applyPreset(*plugin, options) || !applyParameters(*plugin, assignments)) {
        return 1;
    }

    // The length is settled before the first frame, because the size check, the WAV file, the plot
    // and the progress bar each need the total.
    const std::int64_t totalFrames =
        options.leadIn + renderLength(sequence, options.rate, options.tail);
    RenderFiles files;
    if (!openFiles(options, effectName, channels, totalFrames, format, files)) {
        return 1;
    }

    // The writer gets the plot as a raw pointer and finishFiles() frees the plot, so no frame may
    // be written after that call; what follows reads just stats().
    RenderWriter writer(files.wav, files.plot.get(), channels);
    RenderOutcome outcome;
    std::string error;
    if (!renderInto(*plugin, options, sequence, totalFrames, writer, outcome, error)) {
        printError(error);
        // An interrupt arrives here as a failed render, and 130 lets a calling script tell it from
        // a real error.
        return stopRequested ? 130 : 1;
    }

    const std::string title = shownName + "  -  " +
                              (options.midiPath.empty() ? "demo phrase" : options.midiPath) +
                              "  -  " + std::to_string(options.rate) + " Hz";
    if (!finishFiles(title, files)) {
        return 1;
    }
    printWarnings(options, format, outcome, writer.stats());
    printSummary(options, files, channels, outcome, writer.stats());
    return 0;
}

// Declares the options, parses them, checks what the parser cannot, and starts the render. A bad
// command line returns kExitUsage; otherwise the code comes from render().
int run(int argc, char** argv) {
    Options options;
    CLI::App app{
        "Renders a standard MIDI file, or a built-in demo phrase, through a VST 2.4 or LV2 "
        "instrument into a WAV file.",
        kToolName};
    app.add_option("plugin", options.pluginPath,
                   "The VST 2.4 plug-in file (.so), or an LV2 bundle folder or plug-in URI")
        ->required();
    app.add_option("--midi", options.midiPath,
                   "Standard MIDI file (format 0 or 1) to play; default: the built-in demo phrase");
    app.add_option("--out", options.outPath,
                   "WAV file to write, or - for standard output; default: the plug-in's name "
                   "with .wav");
    app.add_option("--rate", options.rate, "Sample rate in Hz")
        ->capture_default_str()
        ->check(CLI::Range(8000, 384000));
    app.add_option("--block", options.block, "Frames per processing block")
        ->capture_default_str()
        ->check(CLI::Range(1, 16384));
    // The target is a vector, so the option would take several values in a row. One value per
    // --param keeps a plug-in path that follows from being read as another assignment.
    app.add_option("--param", options.params,
                   "NAME=VALUE or INDEX=VALUE: set a parameter's normalized value (LV2: the "
                   "position 0 to 1 in the control port's range) before playing; repeatable")
        ->allow_extra_args(false);
    app.add_option("--preset", options.preset,
                   "Start from this factory sound of " + ourInstrumentNames("or") +
                       ", by name or by its number in --list-presets (before any --param)");
    app.add_flag("--list-presets", options.listPresets,
                 "List the factory sounds of " + ourInstrumentNames("or") + ", then exit");
    // The upper limit, 2^40 frames, is far beyond a 4 GiB file; fitsInWav() sets the real bound.
    app.add_option("--lead-in", options.leadIn, "Silent frames rendered before the MIDI starts")
        ->capture_default_str()
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{1} << 40));
    app.add_option("--tail", options.tail, "Seconds rendered after the last MIDI event")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 3600.0));
    app.add_option("--format", options.format, "Sample format of the WAV file")
        ->capture_default_str()
        ->check(CLI::IsMember({"float32", "pcm16", "pcm24"}));
    app.add_option("--normalize", options.normalizeDbfs,
                   "Scale the whole render so that its peak is at this level in dBFS, -120 to 0 "
                   "(e.g. -1)")
        ->check(CLI::Range(-120.0, 0.0));
    app.add_option("--plot", options.plotPath,
                   "Also draw the render (waveform and spectrogram) into this PNG file "
                   "(FILE.png)");
    app.add_flag("--info", options.info,
                 "Print the plug-in's identity, flags and parameters (LV2: its ports), then exit");
    app.add_flag("-q,--quiet", options.quiet, "Print nothing but warnings and errors");
    app.set_version_flag("--version",
                         std::string(kToolName) + " " + kVersionText + "\n" + kVersionNotice);

    // CLI11 reports --help and --version by exceptions as well. Success derives from ParseError,
    // so it has to be caught first or both would be printed as errors.
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help and --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        printError(std::string(e.what()) + " (see --help)");
        return kExitUsage;
    }
    // NaN compares false with both bounds, so a range test alone can let it pass.
    if (!std::isfinite(options.tail)) {
        printError("--tail: " + std::to_string(options.tail) + " is not a number of seconds");
        return kExitUsage;
    }
    if (options.normalizeDbfs && !std::isfinite(*options.normalizeDbfs)) {
        printError("--normalize: " + std::to_string(*options.normalizeDbfs) +
                   " is not a level in dBFS");
        return kExitUsage;
    }
    if (!options.plotPath.empty() && !namesPng(options.plotPath)) {
        printError("--plot: '" + options.plotPath +
                   "' does not name a .png file (the picture is written as PNG)");
        return kExitUsage;
    }
    // In place before render() loads the plug-in or creates a file, so a crash or an interrupt
    // from then on finds the cleanup ready.
    installSignalHandlers();
    return render(options);
}

}  // namespace
}  // namespace orvanta

int main(int argc, char** argv) {
    // Catching here makes sure the stack is unwound and the destructors below run; for an
    // exception that nobody catches, C++ leaves that to the implementation.
    try {
        return orvanta::run(argc, argv);
    } catch (const std::exception& e) {
        orvanta::printError(e.what());
    } catch (...) {
        orvanta::printError("unexpected failure");
    }
    return 1;
}
