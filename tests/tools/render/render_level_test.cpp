// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The level of a render: the warning for a render above full scale, --normalize, and the
// factory sounds by number.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "tests/tools/render/render_test_support.h"

namespace orvanta::test {
namespace {

// Renders to WAV files, reads the samples back and checks them against the levels that the tool
// prints. An unnormalized float32 render serves as the yardstick, because it keeps samples beyond
// 1.0 that PCM formats cannot hold. Peaks are measured here independently, by peakOf and dbfs, and
// then compared with the warning, with the level asked of --normalize or with the summary. The
// preset test compares whole renders bit for bit instead.
const std::string kKorvel = ORVANTA_KORVEL_PLUGIN;
const std::string kLunder = ORVANTA_LUNDER_PLUGIN;

// The largest absolute sample over all channels, and the frame where it first occurs. A silent
// render keeps both at 0.
struct Peak {
    float level = 0.0f;
    std::int64_t frame = 0;
};

Peak peakOf(const WavData& wav) {
    Peak p;
    for (std::size_t i = 0; i < wav.samples.size(); ++i) {
        // Strictly greater, so of several equal peaks the earliest counts. The tool's warning must
        // name that same time.
        if (std::fabs(wav.samples[i]) > p.level) {
            p.level = std::fabs(wav.samples[i]);
            // Samples are interleaved, so dividing by the channel count gives the frame: in
            // stereo, sample 7 belongs to frame 3.
            p.frame = static_cast<std::int64_t>(i) / wav.channels;
        }
    }
    return p;
}

double dbfs(double level) {
    // Full scale, 1.0, gives 0 and half of it about -6.02. A level of 0 gives minus infinity,
    // which fails the comparisons made with it here.
    return 20 * std::log10(level);
}

TEST(RenderLevelTest, ARenderAboveFullScaleIsNamedOnceWithItsPeakAndTimeInEveryFormat) {
    // The default patch at full volume: its chords pass full scale.
    const std::vector<std::string> hot = {kKorvel, "-q", "--param", "Vol=1", "--tail", "0.5"};
    TempFolder folder;
    // Each call starts from a copy of the common arguments, so additions for one run do not reach
    // the next.
    auto args = [&](std::vector<std::string> more) {
        std::vector<std::string> all = hot;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    ASSERT_EQ(runTool(args({"--out", "reference.wav"}), folder.path()).status, 0);
    WavData reference;
    ASSERT_TRUE(readWav(folder.file("reference.wav"), reference));
    const Peak p = peakOf(reference);
    // Guards the test's own premise: if the default patch became quieter, the checks below would
    // have no warning to look at.
    ASSERT_GT(p.level, 1.0f) << "the render no longer passes full scale";

    // Group 1 is the level, group 2 the time and group 3 the consequence. regex_match has to
    // consume the whole error output, so a repeated or additional warning fails.
    const std::regex line(
        "orvanta-render: warning: the peak is \\+([0-9.]+) dBFS at ([0-9.]+) s, above full "
        "scale; (players will clip it|(pcm16|pcm24) samples were clipped) \\(--normalize -1 "
        "scales it down\\)\n");
    for (const char* format : {"float32", "pcm16", "pcm24"}) {
        SCOPED_TRACE(format);
        const ToolRun run = runTool(
            args({"--format", format, "--out", "out.wav", "--plot", "out.png"}), folder.path());
        ASSERT_EQ(run.status, 0) << run.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(run.err, m, line)) << run.err;
        // The level is printed with one decimal, so rounding accounts for up to 0.05: a peak of
        // 1.2 is 1.58 dBFS and prints as +1.6. The time below is allowed 0.0006 s for the same
        // reason, with three decimals.
        EXPECT_NEAR(std::stod(m[1]), dbfs(p.level), 0.051);
        EXPECT_NEAR(std::stod(m[2]), double(p.frame) / reference.sampleRate, 0.0006);
        // Float files still hold the samples above full scale, so clipping is left to the player;
        // in the PCM formats it has already happened in the file.
        EXPECT_EQ(m[3] == "players will clip it", std::string(format) == "float32");
        WavData wav;
        ASSERT_TRUE(readWav(folder.file("out.wav"), wav));
        EXPECT_EQ(wav.frames, reference.frames);
    }
    // Below full scale, nothing is said.
    const ToolRun quiet =
        runTool({kKorvel, "-q", "--param", "Vol=0.25", "--out", "quiet.wav"}, folder.path());
    ASSERT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
}

TEST(RenderLevelTest, NormalizeScalesTheWholeRenderSoItsPeakLandsOnTheLevelAsked) {
    struct Case {
        std::string plugin;
        const char* vol;  // above and below full scale before normalizing
        const char* dbfs;
        const char* format;
    };
    // The cases cover both directions: Vol=1 has to come down to its target, while Vol=0.05 has to
    // be raised.
    const Case cases[] = {
        {kKorvel, "Vol=1", "-1", "float32"},  {kKorvel, "Vol=1", "-1", "pcm16"},
        {kKorvel, "Vol=0.05", "-6", "pcm24"}, {kLunder, "Vol=0.05", "0", "float32"},
        {kLunder, "Vol=1", "-0.3", "pcm16"},  {kKorvel, "Vol=0.2", "-20", "float32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vol) + " to " + c.dbfs + " dBFS in " + c.format);
        TempFolder folder;
        const std::vector<std::string> common = {c.plugin, "--param", c.vol, "--tail", "0.5"};
        auto args = [&](std::vector<std::string> more) {
            std::vector<std::string> all = common;
            all.insert(all.end(), more.begin(), more.end());
            return all;
        };
        ASSERT_EQ(runTool(args({"-q", "--out", "plain.wav"}), folder.path()).status, 0);
        const ToolRun run = runTool(args({"--normalize", c.dbfs, "--format", c.format, "--out",
                                          "normalized.wav", "--plot", "normalized.png"}),
                                    folder.path());
        ASSERT_EQ(run.status, 0) << run.err;
        // Empty even for the cases that pass full scale before scaling: the warning concerns the
        // level written, not the level rendered.
        EXPECT_EQ(run.err, "");
        WavData plain, normalized;
        ASSERT_TRUE(readWav(folder.file("plain.wav"), plain));
        ASSERT_TRUE(readWav(folder.file("normalized.wav"), normalized));
        ASSERT_EQ(normalized.frames, plain.frames);
        const Peak before = peakOf(plain);
        const Peak after = peakOf(normalized);
        // The size of one quantization step: 16-bit samples have 2^15 steps up to full scale and
        // 24-bit samples 2^23. Float has no fixed step, so a small allowance stands in for it.
        const double step = std::string(c.format) == "pcm16"   ? 1.0 / 32768
                            : std::string(c.format) == "pcm24" ? 1.0 / 8388608
                                                               : 1e-6;
        EXPECT_NEAR(dbfs(after.level), std::stod(c.dbfs), 0.05);
        // The peak may exceed the target by rounding alone. For -1 dBFS the limit is 10^(-1/20),
        // about 0.891, plus one step.
        EXPECT_LE(after.level, std::pow(10.0, std::stod(c.dbfs) / 20) + step);
        // One gain for the whole render: every sample is the plain one scaled, to the format's
        // precision.
        const double gain = double(after.level) / before.level;
        double worst = 0.0;
        for (std::size_t i = 0; i < plain.samples.size(); ++i) {
            worst = std::max(worst, std::fabs(plain.samples[i] * gain - normalized.samples[i]));
        }
        // Two roundings add up: half a step in the sample itself, and up to half a step through
        // the gain, which was measured from a rounded peak. The remaining half step is margin.
        EXPECT_LE(worst, step * 1.5);
        // The summary tells the level written.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(run.out, m, std::regex("Peak (-?[0-9.]+) dBFS"))) << run.out;
        EXPECT_NEAR(std::stod(m[1]), std::stod(c.dbfs), 0.051);
    }
}

TEST(RenderLevelTest, NormalizeLeavesASilentRenderAsItIsWithAWarning) {
    TempFolder folder;
    MidiFileBuilder empty(0, 96);
    // A track without notes, so the instrument is never played. No gain can lift a peak of 0 to -1
    // dBFS, and the run must still succeed.
    empty.addTrack();
    empty.save(folder.file("empty.mid"));
    const ToolRun run =
        runTool({kKorvel, "-q", "--midi", "empty.mid", "--normalize", "-1", "--out", "silent.wav"},
                folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "orvanta-render: warning: the render is silent; --normalize left it as it is\n");
    WavData wav;
    ASSERT_TRUE(readWav(folder.file("silent.wav"), wav));
    EXPECT_EQ(peak(wav.samples), 0.0f);
}

// The name of a factory sound of that number in --list-presets.
std::string presetName(const std::string& plugin, int number) {
    const ToolRun list = runTool({plugin, "--list-presets"});
    EXPECT_EQ(list.status, 0) << list.err;
    std::smatch m;
    // Only spaces may stand between the line break and the number, so 4 does not match the line of
    // 14. The name runs from the two spaces to the end of the line.
    const std::regex line("\n +" + std::to_string(number) + "  ([^\n]+)\n");
    EXPECT_TRUE(std::regex_search(list.out, m, line)) << list.out;
    // The checks above do not end the function, so without a match this is an empty string and the
    // caller carries on with it.
    return m[1];
}

TEST(RenderLevelTest, APresetIsFoundByItsNumberAsWellAsByItsName) {
    struct Case {
        std::string plugin;
        int number;
    };
    for (const Case& c : {Case{kKorvel, 1}, Case{kKorvel, 4}, Case{kLunder, 16}}) {
        const std::string name = presetName(c.plugin, c.number);
        SCOPED_TRACE(std::to_string(c.number) + ", " + name);
        TempFolder folder;
        std::vector<WavData> renders(3);
        // The third label stands for a run without --preset and is never passed to the tool. It is
        // there to keep the list as long as renders.
        const std::string selections[] = {std::to_string(c.number), name, "default"};
        for (std::size_t i = 0; i < renders.size(); ++i) {
            std::vector<std::string> args = {c.plugin, "-q",  "--param", "Vol=0.25",
                                             "--tail", "0.5", "--out",   "out.wav"};
            if (i < 2) {
                args.insert(args.end(), {"--preset", selections[i]});
            }
            const ToolRun run = runTool(args, folder.path());
            ASSERT_EQ(run.status, 0) << run.err;
            // Read at once, because the next pass writes to the same out.wav.
            ASSERT_TRUE(readWav(folder.file("out.wav"), renders[i]));
        }
        // Equal lengths first, since memcmp reads as many bytes from both renders as the first one
        // has.
        ASSERT_EQ(renders[0].samples.size(), renders[1].samples.size());
        EXPECT_EQ(std::memcmp(renders[0].samples.data(), renders[1].samples.data(),
                              renders[0].samples.size() * sizeof(float)),
                  0);
        // And it is a sound of its own, not the default patch.
        EXPECT_NE(std::memcmp(renders[0].samples.data(), renders[2].samples.data(),
                              renders[0].samples.size() * sizeof(float)),
                  0);
    }
}

}  // namespace
}  // namespace orvanta::test
