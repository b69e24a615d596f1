// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// orvanta-render's failures: one clear line, a non-zero status, and no file left behind or
// replaced.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/render/render_test_support.h"

namespace orvanta::test {
namespace {

// Runs the render tool as a separate program and checks its exit status, its error text and the
// files it leaves behind. One table drives the refused and failing command lines: each case gets a
// fresh folder filled by writeInputs, the tool runs inside it, and afterwards the folder must list
// exactly the names in kInputs. The tests after the table need more setup: an existing file that
// must survive a failure or an interrupt, and runs that succeed but print a warning.
const std::string kKorvel = ORVANTA_KORVEL_PLUGIN;

// Files every case finds in its folder before the run.
void writeInputs(const TempFolder& folder) {
    writeFile(folder.file("text.so"), "not a shared library\n");
    // The instrument cut short: the loader would map its segments past the end (SIGBUS).
    writeFile(folder.file("cut.so"), readFile(kKorvel).substr(0, 20000));
    // One track holding one note. The byte offsets used below follow from the MIDI file layout: 14
    // bytes of header with the division at 12 and 13, 8 bytes of track header from 14, the first
    // delta time at 22 and the first status byte at 23.
    MidiFileBuilder good(0, 96);
    good.note(good.addTrack(), 0, 96, 60);
    std::vector<std::uint8_t> bytes = good.bytes();
    writeFile(folder.file("good.mid"), std::string(bytes.begin(), bytes.end()));
    // A data byte where the first status byte should be, at offset 23.
    bytes[23] = 0x3C;
    writeFile(folder.file("running.mid"), std::string(bytes.begin(), bytes.end()));
    bytes = good.bytes();
    // The top bit of the division's first byte selects SMPTE time. 0xE7 is -25 as a signed byte,
    // which means 25 frames per second. The error is expected to name byte 12, where this value
    // stands.
    bytes[12] = 0xE7;  // SMPTE division
    writeFile(folder.file("smpte.mid"), std::string(bytes.begin(), bytes.end()));
    MidiFileBuilder stopped(0, 96);
    // A tempo of 0 microseconds per quarter note. Its event starts at byte 23, right after the
    // one-byte delta time, and the table expects that offset in the message.
    stopped.tempo(stopped.addTrack(), 0, 0);
    stopped.note(0, 0, 96, 60);
    stopped.save(folder.file("tempo0.mid"));
    // A note-on, a text event, then a note-on's data bytes without its status byte at 32.
    MidiFileBuilder cancelled(0, 96);
    // The offsets add up to 32: the note-on fills 22 to 25 with its delta time, the text event 26
    // to 30, the next delta time is 31, and the bare data byte 0x3E follows.
    cancelled.message(cancelled.addTrack(), 0, {0x90, 0x3C, 0x40});
    cancelled.message(0, 0, {0xFF, 0x01, 0x01, 'a'});
    cancelled.message(0, 0, {0x3E, 0x40});
    cancelled.save(folder.file("meta.mid"));
}

// Must name exactly what writeInputs creates, in alphabetical order, because it is compared as a
// whole with the folder's listing. A new input file needs its entry here too, or every case in the
// table fails.
const std::vector<std::string> kInputs = {"cut.so",    "good.mid",   "meta.mid", "running.mid",
                                          "smpte.mid", "tempo0.mid", "text.so"};
// Longer than the 255 bytes that Linux file systems commonly allow for one name, so creating the
// file fails with the system's own "File name too long".
const std::string kLongName(300, 'x');

TEST(RenderErrorsTest, EachFailureGivesOneLineAndItsStatusAndLeavesNoFile) {
    // Paths in args are relative to the case's folder. The expected parts may stand anywhere in
    // the error line and in any order, so a case can pin down just the words that matter.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> expected;  // parts of the one error line
        int status = 1;                     // 2: the command line itself was refused
    };
    // Some values sit just past a limit: Korvel has 15 parameters, so index 15 is the first one
    // refused. The huge index does not fit in 64 bits and must still be reported as out of range,
    // not wrap to a valid one. The case too long for a WAV file asks for 384000 x 3600 =
    // 1382400000 frames of tail; in stereo float32 that is about 11 GB, while a WAV file's size
    // fields hold 32 bits.
    const Case cases[] = {
        {"missing plug-in", {"/no/such/Plugin.so"}, {"/no/such/Plugin.so"}},
        {"not a shared library", {"text.so"}, {"text.so"}},
        {"plug-in cut short",
         {"cut.so"},
         {"cannot load 'cut.so'", "the file is damaged or cut short"}},
        {"unknown parameter name",
         {kKorvel, "--param", "Atack=0.1"},
         {"unknown parameter name 'Atack'",
          "(valid: noise, Tremolo, LFOfreq, VCF-LFO, Attack, Decay, Sustain, Release, fBypass, "
          "fQual, fAtt, fDec, fSus, fRel, Vol)"}},
        {"index out of range",
         {kKorvel, "--param", "15=0.5"},
         {"index 15 is out of range (valid: 0 to 14)"}},
        {"huge index", {kKorvel, "--param", "99999999999999999999=0.5"}, {"out of range"}},
        {"value not a number",
         {kKorvel, "--param", "Attack=fast"},
         {"value 'fast' is not a number"}},
        {"value with trailing text",
         {kKorvel, "--param", "Attack=0.5s"},
         {"value '0.5s' is not a number"}},
        {"value nan", {kKorvel, "--param", "Attack=nan"}, {"value 'nan' is not a number"}},
        {"empty value", {kKorvel, "--param", "Attack="}, {"value '' is not a number"}},
        {"no equals sign", {kKorvel, "--param", "Attack"}, {"expected NAME=VALUE or INDEX=VALUE"}},
        {"no name", {kKorvel, "--param", "=0.5"}, {"no parameter name or index"}},
        {"missing output folder",
         {kKorvel, "--out", "/no/such/folder/out.wav"},
         {"cannot write to folder /no/such/folder"}},
        {"output folder is a file",
         {kKorvel, "--out", "text.so/out.wav"},
         {"cannot write to folder text.so"}},
        {"output is a folder", {kKorvel, "--out", "."}, {"is a folder"}},
        {"missing plot folder",
         {kKorvel, "--out", "out.wav", "--plot", "/no/such/plot.png"},
         {"cannot write to folder /no/such"}},
        {"output name too long",
         {kKorvel, "--out", kLongName + ".wav"},
         {"error: " + kLongName + ".wav: File name too long"}},
        {"plot name too long",
         {kKorvel, "--out", "out.wav", "--plot", kLongName + ".png"},
         {"error: " + kLongName + ".png: File name too long"}},
        {"plot not a PNG",
         {kKorvel, "--out", "out.wav", "--plot", "out.jpg"},
         {"--plot: 'out.jpg' does not name a .png file"},
         2},
        {"plot without an extension", {kKorvel, "--plot", "out"}, {"--plot: 'out'"}, 2},
        {"normalize above full scale", {kKorvel, "--normalize", "1"}, {"--normalize"}, 2},
        {"normalize not a number", {kKorvel, "--normalize", "loud"}, {"--normalize"}, 2},
        {"normalize nan", {kKorvel, "--normalize", "nan"}, {"--normalize"}, 2},
        {"preset number 0",
         {kKorvel, "--preset", "0"},
         {"--preset: Korvel has no factory sound called '0' and none of that number (1 to "}},
        {"preset number past the last", {kKorvel, "--preset", "999"}, {"none of that number"}},
        {"tempo 0", {kKorvel, "--midi", "tempo0.mid"}, {"tempo0.mid: byte 23: tempo of 0"}},
        {"running status after a meta event",
         {kKorvel, "--midi", "meta.mid"},
         {"meta.mid: byte 32: running status after a meta event"}},
        {"running status with no status",
         {kKorvel, "--midi", "running.mid"},
         {"running.mid: byte 23: running status with no status byte before it"}},
        {"SMPTE division", {kKorvel, "--midi", "smpte.mid"}, {"smpte.mid: byte 12: SMPTE"}},
        {"missing MIDI file", {kKorvel, "--midi", "none.mid"}, {"none.mid: cannot open MIDI file"}},
        {"MIDI file is a folder", {kKorvel, "--midi", "."}, {".: cannot read MIDI file"}},
        {"too long for a WAV file",
         {kKorvel, "--rate", "384000", "--tail", "3600"},
         {"does not fit in a WAV file"}},
        {"unknown format", {kKorvel, "--format", "mp3"}, {"--format", "mp3"}, 2},
        {"rate out of range", {kKorvel, "--rate", "0"}, {"--rate"}, 2},
        {"rate not a number", {kKorvel, "--rate", "fast"}, {"--rate"}, 2},
        {"negative tail", {kKorvel, "--tail", "-1"}, {"--tail"}, 2},
        {"tail not a number", {kKorvel, "--tail", "nan"}, {"--tail"}, 2},
        {"no plug-in", {"--midi", "good.mid"}, {"plugin"}, 2},
    };
    // A folder per case, so that a file left by one failure cannot be blamed on the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        writeInputs(folder);
        const ToolRun run = runTool(c.args, folder.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        // rfind with position 0 tests for a prefix: it can match only at the start. Together with
        // the single newline counted below, this rules out a second message or a usage text.
        EXPECT_EQ(run.err.rfind("orvanta-render: error: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        for (const std::string& part : c.expected) {
            EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        }
        // Catches leftovers and lost inputs alike: an output file, a temporary file or a missing
        // input changes the list.
        EXPECT_EQ(folder.entries(), kInputs);
    }
}

TEST(RenderErrorsTest, AFailedRenderKeepsTheExistingFile) {
    TempFolder folder;
    writeFile(folder.file("out.wav"), "previous render");
    // The WAV destination is fine and the plot's folder is missing, so the run fails because of
    // its second output. The first must not have been replaced by then.
    const ToolRun run =
        runTool({kKorvel, "--out", "out.wav", "--plot", "/no/such/plot.png"}, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.wav"});
    EXPECT_EQ(readFile(folder.file("out.wav")), "previous render");
}

TEST(RenderErrorsTest, AnInterruptedRenderLeavesNoPartialFile) {
    TempFolder folder;
    writeFile(folder.file("out.wav"), "previous render");
    // An hour of audio: far longer than the test waits.
    ToolProcess tool(
        {kKorvel, "--quiet", "--out", "out.wav", "--plot", "out.png", "--tail", "3600"},
        folder.path());
    // Wait until both temporary files exist, so the render is under way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Three entries are the old out.wav and one temporary file for each of the two outputs. The
    // deadline turns a tool that never starts into a failure instead of a hang.
    while (folder.entries().size() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(folder.entries().size(), 3u) << "the render did not start";
    // Gives the render time to get past opening its files, so the signal arrives while audio is
    // being written.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(tool.pid(), SIGINT);
    const ToolRun run = tool.wait();
    // 128 plus the signal's number, as shells report it: SIGINT is 2.
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(run.err, "orvanta-render: error: interrupted\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.wav"});
    EXPECT_EQ(readFile(folder.file("out.wav")), "previous render");
}

TEST(RenderErrorsTest, AnEffectIsRenderedWithAWarning) {
    const std::string effect = "/usr/lib/vst/3BandEQ-vst.so";
    // A missing plug-in fails the test instead of skipping it, so an incomplete installation does
    // not pass unnoticed.
    ASSERT_EQ(access(effect.c_str(), R_OK), 0)
        << effect << " is missing (scripts/install-deps.sh installs it)";
    TempFolder folder;
    const ToolRun run = runTool({effect, "--quiet", "--out", "eq.wav"}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "orvanta-render: warning: 3 Band EQ is not an instrument (no synth flag or "
              "category); rendering anyway\n");
    WavData wav;
    ASSERT_TRUE(readWav(folder.file("eq.wav"), wav));
    // 10 s at 44100 Hz. The command gives no MIDI file, tail or rate, so a change to any of those
    // defaults changes this number.
    EXPECT_EQ(wav.frames, 10 * 44100);
}

TEST(RenderErrorsTest, ValuesOutsideTheNormalizedRangeAreSentWithAWarning) {
    TempFolder folder;
    const ToolRun run =
        runTool({kKorvel, "--quiet", "--out", "out.wav", "--param", "Vol=1.5"}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.wav"});
    WavData wav;
    // The file is read before the messages are compared, because the expected text depends on it:
    // fullScaleWarning derives the second warning from the samples written, and it must follow the
    // one about the value.
    ASSERT_TRUE(readWav(folder.file("out.wav"), wav));
    EXPECT_EQ(run.err,
              "orvanta-render: warning: --param 'Vol=1.5': value outside the normalized range 0 "
              "to 1\n" +
                  fullScaleWarning(wav));
}

}  // namespace
}  // namespace orvanta::test
