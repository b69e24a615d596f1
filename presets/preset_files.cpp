// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes an instrument's factory sounds as the files other hosts read: a .fxp per patch for VST
// hosts, and the Turtle files of LV2 presets for the instrument's bundle. Run by the build.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "orvanta_instrument_info.h"
#include "params/param_table.h"
#include "params/variant_params.h"
#include "presets/factory_presets.h"
#include "presets/fxp_file.h"
#include "presets/lv2_presets.h"
#include "presets/preset_bank.h"

namespace orvanta {
namespace {

// The version field of the plug-in's record, which hosts compare with a program file's.
constexpr std::int32_t kPluginRecordVersion = 1;

// Replaces an existing file. The stream is checked once, after close(), which covers a failed
// open, write or final flush.
bool writeText(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// Stops at the first file that cannot be written and leaves the earlier ones in place. A folder
// that cannot be created throws instead, and main reports it.
bool writeFxpFiles(const PresetBank& bank, const std::filesystem::path& dir, std::string& error) {
    std::filesystem::create_directories(dir);
    for (const FactoryPreset& preset : bank.presets) {
        FxpProgram program;
        program.uniqueId = kInstrumentInfo.vstUniqueId;
        program.version = kPluginRecordVersion;
        // The parser allows at most 24 characters, so the name fits the 27 that a program file
        // keeps.
        program.name = preset.name;
        // Program files take the normalized values as they are, unlike the LV2 files below.
        program.values.assign(preset.values.begin(), preset.values.end());
        if (!writeFxpFile((dir / (preset.name + ".fxp")).string(), program, error)) {
            return false;
        }
    }
    return true;
}

// Writes one Turtle file per patch and then the list that refers to them. The port symbols depend
// only on the parameter table, so they are worked out once for all patches.
bool writeLv2Files(const PresetBank& bank, const std::filesystem::path& dir,
                   const std::string& pluginUri, std::string& error) {
    Lv2PresetTarget target;
    target.pluginUri = pluginUri;
    const auto names = paramNamesOf(kVariantParams);
    for (int i = 0; i < kNumParams; ++i) {
        target.portSymbols[i] = lv2PortSymbol(names[i]);
    }
    // lv2PresetFileName returns paths below "presets/", and opening a file for writing does not
    // create its folder.
    std::filesystem::create_directories(dir / "presets");
    for (const FactoryPreset& preset : bank.presets) {
        // The control ports carry real values: map each patch through a table of its own.
        ParamTable table;
        std::array<float, kNumParams> portValues{};
        for (int i = 0; i < kNumParams; ++i) {
            table.setParameter(i, preset.values[i]);
            portValues[i] = table.getRealValue(i);
        }
        if (!writeText(dir / lv2PresetFileName(preset), lv2PresetTurtle(target, preset, portValues),
                       error)) {
            return false;
        }
    }
    // Written last, so a failed patch file ends the run before the list naming it is written.
    return writeText(dir / "presets.ttl", lv2PresetManifest(target, bank), error);
}

// Parses and checks the whole built-in bank before writing anything, so a faulty bank produces no
// files. Without either folder option the run is only that check.
int run(int argc, char** argv) {
    std::string fxpDir;
    std::string lv2Dir;
    std::string pluginUri;
    CLI::App app{std::string("Writes the factory sounds of ") + kInstrumentInfo.name +
                 " as .fxp files and LV2 presets."};
    app.add_option("--fxp-dir", fxpDir, "Folder for one .fxp file per patch");
    app.add_option("--lv2-dir", lv2Dir, "Bundle folder for the LV2 preset files");
    app.add_option("--plugin-uri", pluginUri, "The LV2 plug-in's URI")->needs("--lv2-dir");
    // The macro returns from this function by itself, both for bad options and after printing the
    // help.
    CLI11_PARSE(app, argc, argv);

    std::string error;
    PresetBank bank;
    const std::string_view text = factoryPresetText(kInstrumentInfo.name);
    if (!parsePresetBank(text, factoryPresetSource(kInstrumentInfo.name),
                         paramNamesOf(kVariantParams), bank, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Compares the text exactly, case included, so that one instrument's sounds are not written
    // under another's VST id.
    if (bank.instrument != kInstrumentInfo.name) {
        std::fprintf(stderr, "%s: the file is for '%s', not %s\n",
                     std::string(factoryPresetSource(kInstrumentInfo.name)).c_str(),
                     bank.instrument.c_str(), kInstrumentInfo.name);
        return 1;
    }
    if (!fxpDir.empty() && !writeFxpFiles(bank, fxpDir, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!lv2Dir.empty() && !writeLv2Files(bank, lv2Dir, pluginUri, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace orvanta

int main(int argc, char** argv) {
    try {
        // Folder creation reports errors by throwing; catching them here turns them into one line
        // and exit code 1, which lets the build see the failure.
        return orvanta::run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
