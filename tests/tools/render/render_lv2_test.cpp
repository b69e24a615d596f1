// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// orvanta-render through LV2 instruments: a bundle folder or a URI, the same samples as the VST
// file of the same build, Debian's LV2 instruments, and --info listing the ports.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/tools/render/render_test_support.h"

namespace orvanta::test {
namespace {

// Chords in two tracks, a tempo change between them, a note held across the change, all notes
// off and a controller the instruments ignore.
void writeChordsAndTempoChange(const std::string& path) {
    // Format 1 with 480 ticks per quarter note; positions are counted from the start of the piece.
    // At 500000 microseconds per quarter, tick 1440 falls at 1.5 s. From there the tempo is
    // 357143, about 168 beats per minute.
    MidiFileBuilder midi(1, 480);
    const int conductor = midi.addTrack();
    midi.tempo(conductor, 0, 500000);
    midi.tempo(conductor, 1440, 357143);
    const int chords = midi.addTrack();
    const int bass = midi.addTrack();
    const std::vector<std::vector<int>> chordKeys = {{60, 64, 67}, {62, 65, 69}, {64, 67, 71, 74}};
    std::uint32_t tick = 0;
    for (const auto& keys : chordKeys) {
        for (int key : keys) {
            midi.message(chords, tick, {0x90, std::uint8_t(key), 96});
        }
        for (int key : keys) {
            // Each chord lasts 700 ticks of its 960. The second sounds from 960 to 1660 and so
            // spans the tempo change at 1440: 480 ticks take 0.5 s at the old tempo and 220 take
            // about 0.164 s at the new one.
            midi.message(chords, tick + 700, {0x80, std::uint8_t(key), 64});
        }
        tick += 960;
    }
    // tick is 2880 here, after three chords. This key gets no note-off of its own; controller 123,
    // all notes off, has to end it 400 ticks later.
    midi.message(chords, tick, {0x90, 72, 100});
    midi.message(chords, tick + 100, {0xB0, 1, 64});
    midi.message(chords, tick + 400, {0xB0, 123, 0});
    // The bass plays on the second channel, out of reach of the all notes off sent on the first.
    // Its first note is also held across the tempo change.
    midi.message(bass, 0, {0x91, 36, 120});
    midi.message(bass, 2000, {0x81, 36, 0});
    midi.message(bass, 2001, {0x91, 43, 70});
    // A note-on with velocity 0 counts as a note-off, so both ways of ending a note are exercised.
    midi.message(bass, 3100, {0x91, 43, 0});
    midi.save(path);
}

// One instrument in the three forms the tool accepts: a VST file, an LV2 bundle folder and the URI
// of the plug-in in that bundle. The params must name parameters that exist in both formats.
struct Instrument {
    const char* name;
    const char* vst;
    const char* bundle;
    const char* uri;
    std::vector<std::string> params;
};

// The values are normalized, not in the port's own units: LFOfreq=0.3 is valid although --info
// lists that port as running from 0.6 to 16. They have to reach the same setting through either
// format, or the samples differ.
const Instrument kInstruments[] = {
    {"Korvel",
     ORVANTA_KORVEL_PLUGIN,
     ORVANTA_KORVEL_BUNDLE,
     "https://orvanta.example/plugins/korvel",
     {"--param", "noise=1", "--param", "LFOfreq=0.3", "--param", "Attack=0.01", "--param",
      "fBypass=0", "--param", "fQual=0.45", "--param", "Vol=0.8"}},
    {"Lunder",
     ORVANTA_LUNDER_PLUGIN,
     ORVANTA_LUNDER_BUNDLE,
     "https://orvanta.example/plugins/lunder",
     {"--param", "Amp2=0.7", "--param", "Amp4=0.4", "--param", "fAtt=0.2", "--param", "fBypass=0",
      "--param", "Release=0.1"}},
};

std::vector<std::string> withParams(std::vector<std::string> args,
                                    const std::vector<std::string>& params) {
    args.insert(args.end(), params.begin(), params.end());
    return args;
}

TEST(RenderLv2Test, BundleAndUriGiveTheVstFilesSamples) {
    TempFolder folder;
    const std::string midiPath = folder.file("chords.mid");
    writeChordsAndTempoChange(midiPath);
    // The URI is looked up in LV2_PATH: the build's bundles come first.
    const std::string lv2Path = std::string(ORVANTA_LV2_DIR) + ":/usr/lib/lv2";
    // Set before the first run because the tool reads it from the environment it inherits. The
    // last argument replaces a value that was already there.
    setenv("LV2_PATH", lv2Path.c_str(), 1);
    for (const Instrument& instrument : kInstruments) {
        for (const char* rate : {"44100", "48000"}) {
            SCOPED_TRACE(std::string(instrument.name) + " at " + rate);
            // Events do not line up with blocks of 100 frames. The first chord's release at tick
            // 700 is frame 32156 at 44100 Hz, inside the block that starts at 32100, so both
            // formats must place events within a block in the same way.
            const std::vector<std::string> common = {"--midi", midiPath, "--rate", rate, "--block",
                                                     "100",    "--tail", "0.5",    "-q"};
            std::vector<WavData> renders;
            // The VST file comes first because renders[0] is what the other two are compared with.
            for (const char* target : {instrument.vst, instrument.bundle, instrument.uri}) {
                const std::string out =
                    folder.file(std::string("out") + std::to_string(renders.size()) + ".wav");
                std::vector<std::string> args = {target, "--out", out};
                args.insert(args.end(), common.begin(), common.end());
                const ToolRun run = runTool(withParams(args, instrument.params));
                ASSERT_EQ(run.status, 0) << target << ": " << run.err;
                // Added after the output name was built from renders.size(), which numbers the
                // files out0 to out2.
                renders.emplace_back();
                ASSERT_TRUE(readWav(out, renders.back()));
                // The expected text comes from the samples just read: empty or a level warning,
                // whichever suits this render.
                EXPECT_EQ(run.err, fullScaleWarning(renders.back())) << target;
            }
            // Silent renders would be equal to each other and prove nothing.
            ASSERT_GT(peak(renders[0].samples), 0.01f);
            for (std::size_t r = 1; r < renders.size(); ++r) {
                // Frames and channels are settled before memcmp, which reads the VST render's
                // sample count from both buffers.
                ASSERT_EQ(renders[r].frames, renders[0].frames);
                ASSERT_EQ(renders[r].channels, 2);
                EXPECT_EQ(std::memcmp(renders[r].samples.data(), renders[0].samples.data(),
                                      renders[0].samples.size() * sizeof(float)),
                          0)
                    << "render " << r << " differs from the VST file's";
            }
        }
    }
    // Later tests run in the same process, and one of them looks up a URI without this path.
    unsetenv("LV2_PATH");
}

// A factory sound through either format: the same samples.
TEST(RenderLv2Test, FactorySoundGivesTheSameSamplesThroughBothFormats) {
    TempFolder folder;
    const struct {
        const char* vst;
        const char* bundle;
        const char* preset;
    } cases[] = {{ORVANTA_KORVEL_PLUGIN, ORVANTA_KORVEL_BUNDLE, "Sine Bass"},
                 {ORVANTA_LUNDER_PLUGIN, ORVANTA_LUNDER_BUNDLE, "Drawbar Organ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        std::vector<WavData> renders(2);
        const char* targets[] = {c.vst, c.bundle};
        for (int i = 0; i < 2; ++i) {
            const std::string out = folder.file("preset" + std::to_string(i) + ".wav");
            // Vol is given along with the preset, so the run covers a factory sound with one
            // parameter set on top of it.
            const ToolRun run = runTool(
                {targets[i], "--preset", c.preset, "--param", "Vol=0.5", "--out", out, "-q"});
            ASSERT_EQ(run.status, 0) << targets[i] << ": " << run.err;
            ASSERT_TRUE(readWav(out, renders[i]));
        }
        ASSERT_EQ(renders[0].samples.size(), renders[1].samples.size());
        // Rules out two silent renders passing as equal.
        EXPECT_GT(peak(renders[0].samples), 0.01f);
        EXPECT_EQ(std::memcmp(renders[0].samples.data(), renders[1].samples.data(),
                              renders[0].samples.size() * sizeof(float)),
                  0);
    }
}

// Debian's LV2 builds of DPF's instruments, by URI and by bundle folder: a note at its pitch.
TEST(RenderLv2Test, RendersDebiansLv2Instruments) {
    struct Case {
        const char* target;
        const char* bundle;
    } cases[] = {{"http://distrho.sf.net/plugins/Kars", "/usr/lib/lv2/Kars.lv2"},
                 {"/usr/lib/lv2/Nekobi.lv2", "/usr/lib/lv2/Nekobi.lv2"}};
    TempFolder folder;
    const std::string midiPath = folder.file("a.mid");
    MidiFileBuilder midi(0, 480);
    const int track = midi.addTrack();
    // Four quarter notes of key 57, which last 2 s at MIDI's default tempo of 120 beats per
    // minute. The key is an octave below the A at 440 Hz, hence the 220 Hz expected below.
    midi.note(track, 0, 1920, 57, 100);
    midi.save(midiPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Checks the folder even when the target is a URI, so that a missing package is reported
        // as such and not as a failed lookup. The loop goes on to the other instrument.
        if (access(c.bundle, R_OK) != 0) {
            ADD_FAILURE() << c.bundle << " is missing (scripts/install-deps.sh installs it)";
            continue;
        }
        const std::string out = folder.file("dpf.wav");
        const ToolRun run = runTool({c.target, "--midi", midiPath, "--out", out, "-q"});
        ASSERT_EQ(run.status, 0) << run.err;
        WavData wav;
        ASSERT_TRUE(readWav(out, wav));
        ASSERT_GE(wav.channels, 1);
        const std::vector<float> left = wav.channel(0);
        // Both measurements start after the attack, 0.1 s and 0.2 s into the note at 44100 Hz. The
        // frequency search begins at 100 Hz, low enough that a note one octave down, at 110 Hz,
        // would be found and rejected.
        EXPECT_GT(rms(left, 4410, 44100), 1e-3);
        EXPECT_NEAR(dominantFrequency(left, 8820, wav.sampleRate, 100.0, 1000.0), 220.0, 3.0);
    }
}

TEST(RenderLv2Test, InfoListsEveryPortWithRangeAndDefault) {
    const ToolRun run = runTool({ORVANTA_KORVEL_BUNDLE, "--info"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Whole lines with their exact column spacing, so a change of layout in --info shows up here.
    // The 18 ports are numbered 0 to 17. Port 3 shows why symbol and name are separate columns: an
    // LV2 symbol may not contain a hyphen, so VCF-LFO has the symbol VCF_LFO.
    for (const char* line :
         {"URI             https://orvanta.example/plugins/korvel\n",
          "Class           Instrument Plugin\n", "Ports           18\n",
          "      2  control in  LFOfreq     LFOfreq         0.6      16       1        hz\n",
          "      3  control in  VCF_LFO     VCF-LFO         0        1        1              "
          "toggled\n",
          "     14  control in  Vol         Vol             0        1        1        coef\n",
          "     15  events in   events_in   MIDI In                                          "
          "midi\n",
          "     17  audio out   out_right   Right\n"}) {
        // Searches the whole output, so the order of the lines is not checked.
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "in\n" << run.out;
    }
}

TEST(RenderLv2Test, UnknownUriOrEmptyBundleIsOneClearError) {
    TempFolder folder;
    const std::string empty = folder.file("Empty.lv2");
    ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
    // Two ways to find nothing: a well-formed URI that no bundle provides, and a folder that
    // exists but describes no plug-in. Both must give the same message with the target quoted.
    for (const std::string& target : {std::string("https://orvanta.example/plugins/none"), empty}) {
        const ToolRun run = runTool({target, "--out", folder.file("x.wav")});
        EXPECT_EQ(run.status, 1) << target;
        EXPECT_EQ(run.err.rfind("orvanta-render: error: '" + target + "': no LV2 plug-in", 0), 0u)
            << run.err;
        // The folder made above is still the one entry, so x.wav was not created on the way to the
        // error.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"Empty.lv2"}) << target;
    }
}

}  // namespace
}  // namespace orvanta::test
