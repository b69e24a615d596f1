// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The factory sounds in every form they ship in: the data file read with the plug-in's own
// parameter names, the .fxp files beside the plug-in read back through our host, the renderer's
// and the programs' --preset and --list-presets, and a render of the demo below full scale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <set>

#include "host/vst_host.h"
#include "presets/factory_presets.h"
#include "presets/fxp_file.h"
#include "presets/preset_bank.h"
#include "tests/standalone/child_process.h"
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
};

void PrintTo(const Instrument& instrument, std::ostream* out) {
    *out << instrument.name;
}

const Instrument kInstruments[] = {
    {"Korvel", ORVANTA_KORVEL_PLUGIN, ORVANTA_KORVEL_PROGRAM, ORVANTA_KORVEL_FXP_DIR,
     ORVANTA_KORVEL_PRESET_TOOL},
    {"Lunder", ORVANTA_LUNDER_PLUGIN, ORVANTA_LUNDER_PROGRAM, ORVANTA_LUNDER_FXP_DIR,
     ORVANTA_LUNDER_PRESET_TOOL},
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

class FactorySounds : public ::testing::TestWithParam<Instrument> {
  protected:
    void SetUp() override {
        plugin = loadPlugin(GetParam().plugin);
        ASSERT_NE(plugin, nullptr);
        std::array<std::string, kNumParams> names;
        for (int i = 0; i < kNumParams; ++i) {
            names[i] = plugin->parameterName(i);
        }
        std::string error;
        ASSERT_TRUE(parsePresetBank(factoryPresetText(GetParam().name),
                                    factoryPresetSource(GetParam().name), names, bank, error))
            << error;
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
