// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Build step: writes manifest.ttl and the plug-in's Turtle file into a bundle folder, from the
// instrument's own parameter table.
// Arguments: bundle folder, plug-in binary, UI binary (may be empty: no UI), and optionally a
// Turtle file whose entries the manifest takes in after its own (the factory presets').
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/lv2/lv2_identity.h"
#include "formats/lv2/ttl_writer.h"
#include "params/variant_params.h"

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s BUNDLE_DIR BINARY UI_BINARY [MANIFEST_ENTRIES]\n", argv[0]);
        return 2;
    }
    std::string entries;
    if (argc == 5) {
        std::ifstream in(argv[4], std::ios::binary);
        if (!in) {
            std::perror(argv[4]);
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        entries = '\n';  // appended: GCC 12 at -O3 takes "\n" + text for an overlapping copy
        entries += text.str();
    }
    using namespace orvanta;
    lv2::BundleFiles bundle;
    bundle.pluginUri = lv2::kPluginUri;
    bundle.name = kInstrumentInfo.name;
    bundle.vendor = kInstrumentInfo.vendor;
    bundle.product = kInstrumentInfo.product;
    bundle.binary = argv[2];
    bundle.uiBinary = argv[3];
    bundle.uiUri = bundle.uiBinary.empty() ? "" : lv2::kUiUri;
    bundle.ttl = std::string(kInstrumentInfo.name) + ".ttl";
    bundle.minorVersion = lv2::kMinorVersion;
    bundle.microVersion = lv2::kMicroVersion;
    const std::string dir = argv[1];
    const bool written = writeFile(dir + "/manifest.ttl", lv2::manifestTtl(bundle) + entries) &&
                         writeFile(dir + "/" + bundle.ttl, lv2::pluginTtl(bundle, kVariantParams));
    return written ? 0 : 1;
}
