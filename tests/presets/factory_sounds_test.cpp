// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The factory sounds in every form they ship in: the data file read with the plug-in's own
// parameter names, the .fxp files beside the plug-in read back through our host, the renderer's
// and the programs' --preset and --list-presets, and what a musician hears of each patch through
// both plug-in formats: no click, headroom for ten notes, one note loud enough, value texts as a
// person sets them, and no two patches that sound alike.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <set>

#include "host/vst_host.h"
#include "presets/factory_presets.h"
#include "presets/fxp_file.h"
#include "presets/preset_bank.h"
#include "tests/formats/jack/child_process.h"
#include "tests/presets/sound_measures.h"
#include "tests/tools/render/render_test_support.h"

namespace orvanta {
namespace {

using namespace std::chrono_literals;

struct Instrument {
    const char* name;
    const char* plugin;
    const char* program;
    const char* fxpDir;
    const char* presetTool;
    const char* lv2Bundle;
};

void PrintTo(const Instrument& instrument, std::ostream* out) {
    *out << instrument.name;
}

const Instrument kInstruments[] = {
    {"Korvel", ORVANTA_KORVEL_PLUGIN, ORVANTA_KORVEL_PROGRAM, ORVANTA_KORVEL_FXP_DIR,
     ORVANTA_KORVEL_PRESET_TOOL, ORVANTA_LV2_DIR "/Korvel.lv2"},
    {"Lunder", ORVANTA_LUNDER_PLUGIN, ORVANTA_LUNDER_PROGRAM, ORVANTA_LUNDER_FXP_DIR,
     ORVANTA_LUNDER_PRESET_TOOL, ORVANTA_LV2_DIR "/Lunder.lv2"},
};

std::unique_ptr<host::PluginInstance> loadPlugin(const char* path) {
    std::string error;
    auto library = host::PluginLibrary::load(path, error);
    EXPECT_NE(library, nullptr) << error;
    if (library == nullptr) {
        return nullptr;
    }
    auto plugin = host::PluginInstance::create(library, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

// The instrument's factory sounds, read with the names the plug-in gives its parameters.
void loadBank(host::PluginInstance& plugin, const Instrument& instrument, PresetBank& bank) {
    std::array<std::string, kNumParams> names;
    for (int i = 0; i < kNumParams; ++i) {
        names[i] = plugin.parameterName(i);
    }
    std::string error;
    ASSERT_TRUE(parsePresetBank(factoryPresetText(instrument.name),
                                factoryPresetSource(instrument.name), names, bank, error))
        << error;
}

class FactorySounds : public ::testing::TestWithParam<Instrument> {
  protected:
    void SetUp() override {
        plugin = loadPlugin(GetParam().plugin);
        ASSERT_NE(plugin, nullptr);
        loadBank(*plugin, GetParam(), bank);
    }

    std::unique_ptr<host::PluginInstance> plugin;
    PresetBank bank;
};

TEST_P(FactorySounds, AboutSixteenPatchesWithNamesOfTheirOwn) {
    EXPECT_EQ(bank.instrument, GetParam().name);
    EXPECT_GE(bank.presets.size(), 14u);
    EXPECT_LE(bank.presets.size(), 128u);  // a program change reaches each
}

TEST_P(FactorySounds, EachFxpRestoresTheValuesOfTheDataFileThroughOurHost) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(GetParam().fxpDir)) {
        files.insert(entry.path().filename().string());
    }
    EXPECT_EQ(files.size(), bank.presets.size());
    for (const FactoryPreset& preset : bank.presets) {
        SCOPED_TRACE(preset.name);
        const std::string path = std::string(GetParam().fxpDir) + "/" + preset.name + ".fxp";
        FxpProgram program;
        std::string error;
        ASSERT_TRUE(readFxpFile(path, program, error)) << error;
        EXPECT_EQ(program.uniqueId, plugin->effect()->uniqueID);
        EXPECT_EQ(program.version, plugin->effect()->version);
        EXPECT_EQ(program.name, preset.name);
        ASSERT_EQ(program.values.size(), std::size_t{kNumParams});

        // The file's values go through the host as a host loads a program; the data file's go
        // into a second instance. Both must end in the same state, value for value.
        auto fromData = loadPlugin(GetParam().plugin);
        ASSERT_NE(fromData, nullptr);
        for (int i = 0; i < kNumParams; ++i) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(program.values[i]),
                      std::bit_cast<std::uint32_t>(preset.values[i]))
                << "parameter " << i;
            plugin->setParameter(i, program.values[i]);
            fromData->setParameter(i, preset.values[i]);
        }
        for (int i = 0; i < kNumParams; ++i) {
            EXPECT_EQ(plugin->getParameter(i), fromData->getParameter(i)) << i;
            EXPECT_EQ(plugin->parameterDisplay(i), fromData->parameterDisplay(i)) << i;
        }
    }
}

TEST_P(FactorySounds, EachPatchRendersTheDemoBelowFullScale) {
    test::TempFolder folder;
    for (const FactoryPreset& preset : bank.presets) {
        SCOPED_TRACE(preset.name);
        const std::string wavPath = folder.file("demo.wav");
        const test::ToolRun run =
            test::runTool({GetParam().plugin, "--preset", preset.name, "--out", wavPath, "-q"});
        ASSERT_EQ(run.status, 0) << run.err;
        test::WavData wav;
        ASSERT_TRUE(test::readWav(wavPath, wav));
        const float peak = test::peak(wav.samples);
        EXPECT_LT(peak, 1.0f);
        EXPECT_GT(peak, 0.1f) << "too quiet to be of use";
    }
}

TEST_P(FactorySounds, TheProgramAndTheRendererListAndTakeTheSamePatches) {
    std::string listing = "Program  Name\n";
    for (std::size_t i = 0; i < bank.presets.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%7zu  ", i + 1);
        listing += number + bank.presets[i].name + "\n";
    }
    const test::ToolRun rendererList = test::runTool({GetParam().plugin, "--list-presets"});
    EXPECT_EQ(rendererList.status, 0);
    EXPECT_EQ(rendererList.out, listing);
    test::ChildProcess programList({GetParam().program, "--list-presets"});
    EXPECT_EQ(programList.waitFor(5s), 0);
    EXPECT_EQ(programList.out(), listing);

    // Every name is taken (letter case ignored): the program goes on to look for its server.
    const std::string noServer = "orvanta-no-server-" + std::to_string(getpid());
    for (const FactoryPreset& preset : bank.presets) {
        SCOPED_TRACE(preset.name);
        std::string shouted = preset.name;
        for (char& c : shouted) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        test::ChildProcess program(
            {GetParam().program, "--no-gui", "--server", noServer, "--preset", shouted});
        EXPECT_EQ(program.waitFor(5s), 1);
        EXPECT_NE(program.err().find("no JACK server"), std::string::npos) << program.err();
    }
    test::ChildProcess unknown({GetParam().program, "--no-gui", "--preset", "No Such Sound"});
    EXPECT_EQ(unknown.waitFor(5s), 1);
    EXPECT_NE(unknown.err().find("no factory sound is called 'No Such Sound'"), std::string::npos)
        << unknown.err();
    const test::ToolRun renderUnknown =
        test::runTool({GetParam().plugin, "--preset", "No Such Sound", "--out", "/dev/null"});
    EXPECT_EQ(renderUnknown.status, 1);
    EXPECT_NE(renderUnknown.err.find("has no factory sound called 'No Such Sound'"),
              std::string::npos)
        << renderUnknown.err;
}

// The LV2 form, written by the build's preset tool for a bundle: one preset per patch whose
// control ports carry the patch's real values.
TEST_P(FactorySounds, EachPatchIsAnLv2PresetWithThePortValuesOfTheDataFile) {
    test::TempFolder folder;
    const std::string uri = std::string("urn:orvanta-test:") + GetParam().name;
    test::ChildProcess tool(
        {GetParam().presetTool, "--lv2-dir", folder.path(), "--plugin-uri", uri});
    ASSERT_EQ(tool.waitFor(10s), 0) << tool.err();
    const std::string manifest = test::readFile(folder.file("presets.ttl"));
    for (const FactoryPreset& preset : bank.presets) {
        SCOPED_TRACE(preset.name);
        std::string slug;
        for (char c : preset.name) {
            slug += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_NE(manifest.find("<" + uri + "#preset-" + slug + ">\n    a pset:Preset ;"),
                  std::string::npos);
        EXPECT_NE(manifest.find("rdfs:seeAlso <presets/" + slug + ".ttl>"), std::string::npos);
        const std::string turtle = test::readFile(folder.file("presets/" + slug + ".ttl"));
        EXPECT_NE(turtle.find("rdfs:label \"" + preset.name + "\""), std::string::npos);
        // Attack, a linear row from 0 to 2 s, and fBypass, a switch, as the ports carry them.
        const auto portValue = [&](const std::string& symbol) {
            const std::string key = "lv2:symbol \"" + symbol + "\" ;\n        pset:value ";
            const std::size_t at = turtle.find(key);
            EXPECT_NE(at, std::string::npos) << symbol;
            return at == std::string::npos ? -1.0f : std::stof(turtle.substr(at + key.size()));
        };
        EXPECT_EQ(portValue("Attack"), static_cast<float>(0.0 + preset.values[4] * 2.0));
        EXPECT_EQ(portValue("fBypass"), preset.values[8] < 0.5f ? 0.0f : 1.0f);
        EXPECT_EQ(portValue("Vol"), preset.values[14]);
    }
}

// Every value of every patch shows a text a person would type: 0.005 s, not 0.004999.
TEST_P(FactorySounds, EachValueTextReadsAsSetByHand) {
    for (const FactoryPreset& preset : bank.presets) {
        SCOPED_TRACE(preset.name);
        for (int i = 0; i < kNumParams; ++i) {
            plugin->setParameter(i, preset.values[i]);
            const std::string text = plugin->parameterDisplay(i);
            EXPECT_TRUE(test::readsAsSetByHand(text))
                << plugin->parameterName(i) << " shows '" << text << "'";
        }
    }
}

TEST(FactorySoundValueTexts, RoundTextsAreTellingFromFloatNoise) {
    const std::pair<const char*, bool> cases[] = {
        {"0.005000", true},  {"1.000000", true},  {"-6.00000", true},  {"-40.0000", true},
        {"0.125000", true},  {"16.00000", true},  {"-oo", true},       {"On", true},
        {"0.004999", false}, {"0.999999", false}, {"-6.02060", false}, {"-17.8829", false},
        {"", false},
    };
    for (const auto& [text, round] : cases) {
        EXPECT_EQ(test::readsAsSetByHand(text), round) << "'" << text << "'";
    }
}

// The patches of one instrument, each played through one plug-in format.
struct FormatCase {
    Instrument instrument;
    bool lv2;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.instrument.name << (c.lv2 ? " LV2" : " VST");
}

constexpr int kRate = 44100;
// The notes of the headroom check: ten over the keyboard, all at once.
constexpr int kTenNotes[] = {36, 41, 47, 52, 57, 63, 68, 73, 79, 84};
// A start may jump at most this many times the steps that follow it; listen.py's limit.
constexpr double kClickRatio = 4.0;
// -30 dBFS: one note quieter than this is lost under any other instrument.
constexpr float kAudiblePeak = 0.0316228f;

class FactorySoundMeasures : public ::testing::TestWithParam<FormatCase> {
  protected:
    void SetUp() override {
        auto plugin = loadPlugin(GetParam().instrument.plugin);
        ASSERT_NE(plugin, nullptr);
        loadBank(*plugin, GetParam().instrument, bank);
    }

    const char* target() const {
        return GetParam().lv2 ? GetParam().instrument.lv2Bundle : GetParam().instrument.plugin;
    }

    // The first channel of a render of `midi` (empty: the demo phrase) with a patch.
    std::vector<float> render(const FactoryPreset& preset, const std::string& midi,
                              const char* tail = "2") {
        const std::string wavPath = folder.file("render.wav");
        std::vector<std::string> args{target(), "--preset", preset.name, "--tail",
                                      tail,     "--out",    wavPath,     "-q"};
        if (!midi.empty()) {
            args.insert(args.end(), {"--midi", midi});
        }
        const test::ToolRun run = test::runTool(args);
        EXPECT_EQ(run.status, 0) << run.err;
        test::WavData wav;
        if (run.status != 0 || !test::readWav(wavPath, wav)) {
            return {};
        }
        EXPECT_EQ(wav.sampleRate, kRate);
        return wav.channel(0);
    }

    std::string writeMidi(const std::string& name, const std::vector<int>& keys, int velocity,
                          std::uint32_t ticks) {
        test::MidiFileBuilder midi(0, 480);
        const int track = midi.addTrack();
        midi.tempo(track, 0, 500000);  // 960 ticks a second
        for (int key : keys) {
            midi.note(track, 0, ticks, key, velocity);
        }
        const std::string path = folder.file(name);
        midi.save(path);
        return path;
    }

    test::TempFolder folder;
    PresetBank bank;
};

TEST_P(FactorySoundMeasures, EveryPatchIsCleanLoudEnoughAndHasHeadroom) {
    const std::string oneNote = writeMidi("one.mid", {60}, 100, 960);
    const std::string tenNotes = writeMidi(
        "ten.mid", std::vector<int>(std::begin(kTenNotes), std::end(kTenNotes)), 127, 1920);
    for (const FactoryPreset& preset : bank.presets) {
        SCOPED_TRACE(preset.name);
        const std::vector<float> one = render(preset, oneNote, "0.5");
        EXPECT_GE(test::peak(one), kAudiblePeak) << "one note 60 at velocity 100";
        const std::vector<float> ten = render(preset, tenNotes, "0.5");
        EXPECT_LE(test::peak(ten), 1.0f) << "ten notes at velocity 127";

        // Runs over the keyboard, overlapping and struck-again notes, chords of up to twelve.
        for (const auto& [what, midi] : {std::pair<const char*, std::string>{"the demo", ""},
                                         {"the busy file", ORVANTA_DENSE_MIDI}}) {
            SCOPED_TRACE(what);
            const std::vector<float> x = render(preset, midi);
            ASSERT_FALSE(x.empty());
            const test::Click start = test::worstStart(x, kRate);
            EXPECT_LE(start.ratio, kClickRatio)
                << "a note starts with a click at " << start.seconds << " s";
            const test::Click jump = test::worstJump(x, kRate);
            EXPECT_LE(jump.ratio, kClickRatio) << "a click at " << jump.seconds << " s";
        }
    }
}

// A musician hears two patches as two sounds when their spectra, loudness matched, differ by
// this much on average over the demo. Sine Bass and Soft Sine Lead as they once were, which no
// one could tell apart, lie at 1.2 dB; a 1 dB change of level is the least that is heard on a
// held tone, and a tremolo or a bell's ring-out against a plain sine comes to 2.5 dB and more.
constexpr double kDistinctDb = 2.25;

TEST_P(FactorySoundMeasures, NoTwoPatchesSoundAlike) {
    std::vector<test::BandLevels> spectra;
    for (const FactoryPreset& preset : bank.presets) {
        spectra.push_back(test::bandLevels(render(preset, ""), kRate));
    }
    for (std::size_t a = 0; a < spectra.size(); ++a) {
        for (std::size_t b = a + 1; b < spectra.size(); ++b) {
            EXPECT_GE(test::spectralDistance(spectra[a], spectra[b]), kDistinctDb)
                << bank.presets[a].name << " and " << bank.presets[b].name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FactorySoundMeasures,
    ::testing::Values(FormatCase{kInstruments[0], false}, FormatCase{kInstruments[0], true},
                      FormatCase{kInstruments[1], false}, FormatCase{kInstruments[1], true}),
    [](const auto& info) {
        return std::string(info.param.instrument.name) + (info.param.lv2 ? "Lv2" : "Vst");
    });

TEST(FactorySoundOptions, OtherPluginsHaveNone) {
    const char* other = "/usr/lib/vst/Nekobi-vst.so";
    if (!std::filesystem::exists(other)) {
        GTEST_SKIP() << other << " is not installed";
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{other, "--preset", "Sine Bass", "--out", "/dev/null"},
          std::vector<std::string>{other, "--list-presets"}}) {
        const test::ToolRun run = test::runTool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("factory sounds exist only for Korvel and Lunder"),
                  std::string::npos)
            << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Instruments, FactorySounds, ::testing::ValuesIn(kInstruments),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvanta
