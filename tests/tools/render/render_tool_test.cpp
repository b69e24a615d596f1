// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// orvanta-render run as a process on our two instruments and on one plug-in from Debian:
// lengths, channels, pitch, sample-accurate onsets, parameters, --info and the summary.
#include <gtest/gtest.h>
#include <pty.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "orvanta_program_info.h"
#include "tests/tools/render/render_test_support.h"

namespace orvanta::test {
namespace {

// Runs the renderer as a child process with varying options and checks the files, text and exit
// status it leaves behind. A test typically takes a Plugin, makes a TempFolder, writes a MIDI file
// there when it needs chosen notes, runs the tool in that folder and measures the WAV it reads
// back. concat() joins the options of one case to the common ones, and onsets() turns samples into
// note starts. The progress bar test goes through runOnTerminal() instead of runTool(), because
// the bar depends on a terminal being attached.
struct Plugin {
    const char* name;
    const char* path;
    // Output channels expected in the rendered WAV.
    int channels;
};

const Plugin kKorvel{"Korvel", ORVANTA_KORVEL_PLUGIN, 2};
const Plugin kLunder{"Lunder", ORVANTA_LUNDER_PLUGIN, 2};
// A small synth of Debian's dpf-plugins-vst package, written by none of us.
const Plugin kNekobi{"Nekobi", "/usr/lib/vst/Nekobi-vst.so", 1};

// Length of the piece rendered when no --midi is given, without the tail. With the default tail of
// 2 s the file lasts 10 s, which is 441000 frames at 44100 Hz.
constexpr double kDemoSeconds = 8.0;

// A missing plug-in counts as a test failure, not as a skip. The callers then go on to their next
// case, so the other plug-ins are still tested.
bool present(const Plugin& plugin) {
    if (access(plugin.path, R_OK) == 0) {
        return true;
    }
    ADD_FAILURE() << plugin.path << " is missing (scripts/install-deps.sh installs it)";
    return false;
}

// The first list is taken by value, so a caller can extend the same base list several times
// without changing it.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One note of two seconds at 120 bpm, then the tool's default tail.
void writeOneNote(const std::string& path, int key) {
    MidiFileBuilder midi(0, 480);
    const int track = midi.addTrack();
    // 1920 ticks at 480 per quarter are four quarters, 2 s at 0.5 s each. No tempo event is
    // written, so the MIDI default of 120 bpm applies.
    midi.note(track, 0, 1920, key, 100);
    midi.save(path);
}

TEST(RenderToolTest, RendersTheDemoAtTheExpectedLengthRateAndFormat) {
    struct Case {
        Plugin plugin;
        std::vector<std::string> options;
        int rate;
        double tail;
        int subtype;
    };
    // At full volume our instruments' chords go beyond full scale; integer formats would clip.
    const Case cases[] = {
        {kKorvel, {}, 44100, 2.0, SF_FORMAT_FLOAT},
        {kLunder, {}, 44100, 2.0, SF_FORMAT_FLOAT},
        {kKorvel,
         {"--rate", "48000", "--tail", "0.5", "--format", "pcm16", "--param", "Vol=0.25"},
         48000,
         0.5,
         SF_FORMAT_PCM_16},
        {kLunder,
         {"--rate", "96000", "--tail", "1", "--format", "pcm24", "--block", "64", "--param",
          "Vol=0.7"},
         96000,
         1.0,
         SF_FORMAT_PCM_24},
        {kKorvel, {"--block", "1", "--tail", "0"}, 44100, 0.0, SF_FORMAT_FLOAT},
        {kNekobi, {}, 44100, 2.0, SF_FORMAT_FLOAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin.name) + " at " + std::to_string(c.rate));
        if (!present(c.plugin)) {
            continue;
        }
        // A new folder for each case lets the check of its entries below prove that the run left
        // the WAV and nothing else.
        TempFolder folder;
        const ToolRun run = runTool(
            concat({c.plugin.path, "--quiet", "--out", "out.wav"}, c.options), folder.path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.wav"});

        WavData wav;
        ASSERT_TRUE(readWav(folder.file("out.wav"), wav));
        // The expected stderr text is worked out from the rendered samples themselves, so any
        // other message on stderr fails the case even with exit status 0.
        EXPECT_EQ(run.err, fullScaleWarning(wav));
        EXPECT_EQ(wav.channels, c.plugin.channels);
        EXPECT_EQ(wav.sampleRate, c.rate);
        EXPECT_EQ(wav.subtype, c.subtype);
        // For example, 8 s plus a tail of 0.5 s at 48000 Hz must give exactly 408000 frames,
        // whatever the block size.
        EXPECT_EQ(wav.frames, std::llround((kDemoSeconds + c.tail) * c.rate));
        // A silent file could have the right length and format; the lower bounds on peak and RMS
        // rule that out.
        EXPECT_GT(peak(wav.samples), 0.05f);
        EXPECT_GT(rms(wav.samples, 0, wav.samples.size()), 0.005);
        // Both outputs carry the same mono mix.
        std::int64_t different = 0;
        // Differences are counted and checked once after the loop, so a mismatch gives one failure
        // rather than one per frame. With a single channel the inner loop does not run and the
        // count stays 0.
        for (std::int64_t i = 0; i < wav.frames; ++i) {
            for (int ch = 1; ch < wav.channels; ++ch) {
                different += wav.at(i, ch) != wav.at(i, 0);
            }
        }
        EXPECT_EQ(different, 0);
    }
}

TEST(RenderToolTest, DrawsAPlotBesideTheWav) {
    for (const Plugin& plugin : {kKorvel, kLunder}) {
        SCOPED_TRACE(plugin.name);
        TempFolder folder;
        const ToolRun run = runTool(
            {plugin.path, "--quiet", "--out", "demo.wav", "--plot", "demo.png"}, folder.path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"demo.png", "demo.wav"}));
        // On a missing or broken file cairo returns a surface in an error state, not a null
        // pointer. The checks that follow are EXPECTs so that the surface is destroyed even when
        // one fails.
        cairo_surface_t* image =
            cairo_image_surface_create_from_png(folder.file("demo.png").c_str());
        EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(image), 1280);
        EXPECT_EQ(cairo_image_surface_get_height(image), 820);
        cairo_surface_destroy(image);
    }
}

TEST(RenderToolTest, OneNoteSoundsAtItsPitch) {
    struct Case {
        Plugin plugin;
        int key;
        std::vector<std::string> options;
        int rate;
        double hz;
    };
    // The frequencies are equal temperament with key 69 at 440 Hz: key 81 is an octave higher at
    // 880 Hz, key 57 an octave lower at 220 Hz, and key 60 is 440 * 2^(-9/12) = 261.6256 Hz.
    const Case cases[] = {
        {kKorvel, 69, {"--param", "Tremolo=0"}, 44100, 440.0},
        {kKorvel, 81, {"--param", "Tremolo=0", "--rate", "48000"}, 48000, 880.0},
        {kLunder, 57, {}, 44100, 220.0},
        {kLunder, 60, {"--rate", "96000", "--block", "100"}, 96000, 261.6256},
        {kNekobi, 57, {}, 44100, 220.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin.name) + " key " + std::to_string(c.key));
        if (!present(c.plugin)) {
            continue;
        }
        TempFolder folder;
        writeOneNote(folder.file("note.mid"), c.key);
        const ToolRun run =
            runTool(concat({c.plugin.path, "--quiet", "--midi", "note.mid", "--out", "note.wav"},
                           c.options),
                    folder.path());
        ASSERT_EQ(run.status, 0) << run.err;
        WavData wav;
        ASSERT_TRUE(readWav(folder.file("note.wav"), wav));
        // Two seconds of note and two of default tail, so 176400 frames at 44100 Hz.
        EXPECT_EQ(wav.frames, 4 * c.rate);
        // From 1 s, past attack and decay, while the note is held.
        const double hz =
            dominantFrequency(wav.channel(0), std::size_t(c.rate), c.rate, 40.0, 4000.0);
        // A tolerance of 0.1 % is 0.44 Hz at 440 Hz, less than 2 cents, so a render made for the
        // wrong sample rate cannot pass.
        EXPECT_NEAR(hz, c.hz, c.hz * 0.001);
    }
}

// Frames where the signal starts after at least `quiet` silent frames.
std::vector<std::int64_t> onsets(const std::vector<float>& samples, float threshold,
                                 std::int64_t quiet) {
    std::vector<std::int64_t> found;
    // Starting with a full quiet run makes a sound in the very first frame count as an onset. With
    // quiet = 3 and loud frames at 0, 3 and 7, the result is 0 and 7: only two silent frames come
    // before frame 3.
    std::int64_t silentRun = quiet;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > threshold) {
            if (silentRun >= quiet) {
                found.push_back(static_cast<std::int64_t>(i));
            }
            // Any loud frame restarts the count, so the brief dips of a wave through zero within a
            // note do not add up to a new onset.
            silentRun = 0;
        } else {
            ++silentRun;
        }
    }
    return found;
}

TEST(RenderToolTest, NoteOnsetsLandOnTheFramesOfTheirTicksThroughATempoChange) {
    // 480 ticks per quarter; 120 bpm, then 100 bpm from tick 1920 (2 s) on, set in a track
    // of its own. Notes on the second track at ticks 480, 1440, 2400 and 3360: 0.5 s, 1.5 s,
    // 2.6 s and 3.8 s.
    MidiFileBuilder midi(1, 480);
    const int conductor = midi.addTrack();
    const int notes = midi.addTrack();
    midi.tempo(conductor, 0, 500000);
    // Tempo is in microseconds per quarter: 600000 is 100 bpm. Tick 2400 is one quarter after the
    // change, 2 + 0.6 = 2.6 s, and tick 3360 is three quarters after it, 2 + 1.8 = 3.8 s.
    midi.tempo(conductor, 1920, 600000);
    const std::uint32_t ticks[] = {480, 1440, 2400, 3360};
    // Entry i is the time of ticks[i]; the two arrays must be changed together.
    const double seconds[] = {0.5, 1.5, 2.6, 3.8};
    for (std::uint32_t tick : ticks) {
        // A length of 120 ticks is at most 0.15 s, while the onsets are at least 1 s apart, which
        // leaves long gaps for onsets() to find.
        midi.note(notes, tick, 120, 69, 110);
    }

    struct Case {
        Plugin plugin;
        int rate;
        const char* block;
        std::vector<std::string> params;
    };
    // A release of 0 keeps the gaps between notes silent, and an attack of 0 lets each note pass
    // the threshold at its start instead of fading in.
    const std::vector<std::string> quickEnvelope = {"--param", "Attack=0", "--param", "Release=0"};
    const Case cases[] = {
        {kKorvel, 44100, "512", concat(quickEnvelope, {"--param", "Tremolo=0"})},
        {kKorvel, 48000, "64", concat(quickEnvelope, {"--param", "Tremolo=0"})},
        {kLunder, 44100, "1000", quickEnvelope},
        {kLunder, 96000, "512", quickEnvelope},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin.name) + " at " + std::to_string(c.rate) + ", block " +
                     c.block);
        TempFolder folder;
        midi.save(folder.file("onsets.mid"));
        const ToolRun run =
            runTool(concat({c.plugin.path, "--quiet", "--midi", "onsets.mid", "--out", "onsets.wav",
                            "--rate", std::to_string(c.rate), "--block", c.block},
                           c.params),
                    folder.path());
        ASSERT_EQ(run.status, 0) << run.err;
        WavData wav;
        ASSERT_TRUE(readWav(folder.file("onsets.wav"), wav));
        // A gap must last a tenth of a second, 4410 frames at 44100 Hz, before the next sound
        // counts as a new note.
        const std::vector<std::int64_t> found = onsets(wav.channel(0), 1e-6f, c.rate / 10);
        // This has to stop the test on a mismatch, because the loop below uses the index of each
        // found onset to read seconds.
        ASSERT_EQ(found.size(), std::size(seconds));
        for (std::size_t i = 0; i < found.size(); ++i) {
            const auto expected = static_cast<std::int64_t>(std::llround(seconds[i] * c.rate));
            // One frame is much finer than a block. At 44100 Hz with blocks of 512, the first note
            // belongs on frame 22050; starting it with its block, at frame 22016, would be 34
            // frames early and fail.
            EXPECT_NEAR(double(found[i]), double(expected), 1.0) << "note " << i;
        }
    }
}

TEST(RenderToolTest, ParametersByNameAndByIndexChangeTheSoundAlike) {
    struct Case {
        Plugin plugin;
        const char* byName;
        const char* byIndex;
        double rmsRatio;  // expected against the default sound; 0: only different
    };
    // The indices are the positions that --info lists, such as 14 for Vol in Korvel and 2 for
    // Cutoff in Nekobi. A plug-in that reorders its parameters needs new numbers here.
    const Case cases[] = {
        {kKorvel, "Vol=0.5", "14=0.5", 0.5},   {kLunder, "Vol=0.25", "14=0.25", 0.25},
        {kLunder, "Amp2=1", "1=1", 0.0},       {kKorvel, "fBypass=0", "8=0", 0.0},
        {kNekobi, "Cutoff=0.9", "2=0.9", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin.name) + " " + c.byName);
        if (!present(c.plugin)) {
            continue;
        }
        TempFolder folder;
        writeOneNote(folder.file("note.mid"), 60);
        const std::vector<std::string> base = {c.plugin.path, "--quiet", "--midi", "note.mid"};
        ASSERT_EQ(runTool(concat(base, {"--out", "default.wav"}), folder.path()).status, 0);
        const ToolRun named =
            runTool(concat(base, {"--out", "named.wav", "--param", c.byName}), folder.path());
        ASSERT_EQ(named.status, 0) << named.err;
        const ToolRun indexed =
            runTool(concat(base, {"--out", "indexed.wav", "--param", c.byIndex}), folder.path());
        ASSERT_EQ(indexed.status, 0) << indexed.err;

        WavData plain, byName, byIndex;
        ASSERT_TRUE(readWav(folder.file("default.wav"), plain));
        ASSERT_TRUE(readWav(folder.file("named.wav"), byName));
        ASSERT_TRUE(readWav(folder.file("indexed.wav"), byIndex));
        // The comparison is exact, sample by sample, so it also needs two runs with the same
        // settings to render identical output.
        EXPECT_EQ(byName.samples, byIndex.samples);
        // Without this check, a tool that ignored --param altogether would pass the comparison
        // above.
        EXPECT_NE(byName.samples, plain.samples);
        if (c.rmsRatio > 0) {
            const double ratio = rms(byName.samples, 0, byName.samples.size()) /
                                 rms(plain.samples, 0, plain.samples.size());
            EXPECT_NEAR(ratio, c.rmsRatio, c.rmsRatio * 0.001);
        }
    }
}

TEST(RenderToolTest, InfoPrintsIdentityFlagsAndEveryParameter) {
    struct Case {
        Plugin plugin;
        std::vector<std::string> lines;  // regular expressions, each matching a whole line
        int parameters;
    };
    // Values that may vary are left open as patterns, such as the flag digits and the display
    // texts. The text after each unique ID is its four bytes as ASCII: 4F 72 4B 76 is OrKv.
    const Case cases[] = {
        {kKorvel,
         {"Effect name +Korvel", "Vendor +Talmerin", "Product +Orvanta", "Vendor version +1",
          "Unique ID +0x4F724B76 'OrKv'", "VST version +2400", "Category +synth \\(2\\)",
          "Flags +0x[0-9A-F]+ \\(.*CanReplacing.*IsSynth.*\\)", "Inputs +2", "Outputs +2",
          "Programs +1 \\(current: \"default\"\\)", "Parameters +15", " +0 +noise +0\\.000000 +Off",
          " +4 +Attack +s +0\\.250000 +\\S+", " +14 +Vol +dB +1\\.000000 +\\S+"},
         15},
        {kLunder,
         {"Effect name +Lunder", "Unique ID +0x4F724C64 'OrLd'", "Parameters +15",
          " +0 +Amp1 +dB +1\\.000000 +\\S+", " +1 +Amp2 +dB +0\\.000000 +\\S+",
          " +7 +Release +s +0\\.250000 +\\S+"},
         15},
        {kNekobi,
         {"Effect name +Nekobi", "Category +synth \\(2\\)", "Outputs +1", "Parameters +8",
          " +2 +Cutoff +.*"},
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin.name);
        if (!present(c.plugin)) {
            continue;
        }
        TempFolder folder;
        const ToolRun run = runTool({"--info", c.plugin.path}, folder.path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(folder.entries().empty());
        for (const std::string& line : c.lines) {
            // The line breaks around the pattern make it cover a whole line, so a count of 15
            // cannot match the start of 150.
            EXPECT_TRUE(std::regex_search(run.out, std::regex("(^|\\n)" + line + "\\n")))
                << line << "\n"
                << run.out;
        }
        for (int i = 0; i < c.parameters; ++i) {
            // The space required after the number keeps index 1 from being satisfied by the row of
            // parameter 10.
            EXPECT_TRUE(
                std::regex_search(run.out, std::regex("\\n +" + std::to_string(i) + " +\\S+.*\\n")))
                << "parameter " << i;
        }
    }
}

TEST(RenderToolTest, SummaryReportsLengthLevelsAndSpeed) {
    TempFolder folder;
    // No --out: the file is named after the plug-in, in the current folder.
    const ToolRun run = runTool({kKorvel.path}, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Korvel.wav"});
    WavData wav;
    ASSERT_TRUE(readWav(folder.file("Korvel.wav"), wav));
    // No progress bar when stderr is not a terminal; the default patch passes full scale.
    EXPECT_EQ(run.err, fullScaleWarning(wav));

    std::smatch m;
    // regex_match must cover all of stdout, so an extra line before or after the summary fails
    // too.
    ASSERT_TRUE(std::regex_match(
        run.out, m,
        std::regex("Wrote Korvel.wav: 10.000 s \\(441000 frames, 2 channels, 44100 Hz, "
                   "float32\\)\\nPeak (-?[0-9.]+) dBFS, RMS (-?[0-9.]+) dBFS, rendered at "
                   "([0-9.]+)x real time\\n")))
        << run.out;
    // The printed level is compared with one computed from the file as 20 * log10(amplitude),
    // where 0.5 is about -6.02 dBFS. The margin of 0.051 dB leaves room for a figure rounded to
    // one decimal.
    EXPECT_NEAR(std::stod(m[1]), 20 * std::log10(peak(wav.samples)), 0.051);
    EXPECT_NEAR(std::stod(m[2]), 20 * std::log10(rms(wav.samples, 0, wav.samples.size())), 0.051);
    // Speed depends on the machine, so it only has to be positive.
    EXPECT_GT(std::stod(m[3]), 0.0);
}

// Runs the tool with its stdout and stderr on a pseudo-terminal; returns what it printed.
std::string runOnTerminal(const std::vector<std::string>& args, const std::string& workDir,
                          int& status) {
    // Owns the strings that the pointers below refer to, so it must stay unchanged until execv()
    // has used them.
    std::vector<std::string> argv = concat({ORVANTA_RENDER_TOOL}, args);
    std::vector<char*> pointers;
    for (std::string& a : argv) {
        pointers.push_back(a.data());
    }
    // execv() finds the end of the argument list by this null pointer.
    pointers.push_back(nullptr);
    int terminal = -1;
    // The child gets the new terminal as its stdin, stdout and stderr; the parent reads everything
    // it prints, in one stream, from the other end.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (chdir(workDir.c_str()) == 0) {
            execv(pointers[0], pointers.data());
        }
        // Reached when chdir() or execv() fails. _exit() ends the child at once, without running
        // the exit handlers or flushing the buffers copied from the test process.
        _exit(127);
    }
    std::string printed;
    char buffer[4096];
    ssize_t got = 0;
    // The output is drained before waiting, since a child that fills the terminal's buffer would
    // block and never exit. On Linux the read fails with EIO once the child's side is closed, so
    // an error ends the loop just as end of file does.
    while ((got = read(terminal, buffer, sizeof buffer)) > 0) {
        printed.append(buffer, std::size_t(got));
    }
    close(terminal);
    int raw = 0;
    waitpid(pid, &raw, 0);
    // A tool ended by a signal gives -1, which no normal exit status can equal.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return printed;
}

TEST(RenderToolTest, ShowsAProgressBarOnATerminalUnlessQuiet) {
    struct Case {
        bool quiet;
        bool bar;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.quiet ? "quiet" : "not quiet");
        TempFolder folder;
        std::vector<std::string> args = {kKorvel.path, "--out", "out.wav"};
        if (c.quiet) {
            args.push_back("--quiet");
        }
        int status = -1;
        const std::string printed = runOnTerminal(args, folder.path(), status);
        EXPECT_EQ(status, 0) << printed;
        // The bar is recognised by a carriage return and its opening bracket; the first cell may
        // be filled or still empty, so both forms count.
        EXPECT_EQ(
            printed.find("\r[#") != std::string::npos || printed.find("\r[-") != std::string::npos,
            c.bar)
            << printed;
        // --quiet must also drop the summary, whose second line starts with the peak level.
        EXPECT_EQ(printed.find("Peak") != std::string::npos, !c.quiet) << printed;
    }
}

}  // namespace
}  // namespace orvanta::test
