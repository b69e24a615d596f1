// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Both built plug-in files, each loaded through our host for a test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "host/vst_host.h"

namespace orvanta::test {

// Runs a test once for each built plug-in file. PluginFile carries the path, the expected id and
// the name that labels the runs. SetUp loads the file into library and makes one instance from it;
// makeInstance gives further instances of the same library.
struct PluginFile {
    const char* name;
    const char* path;
    VstInt32 uniqueId;  // 'OrKv', 'OrLd'
};

inline const PluginFile kPluginFiles[] = {
    {"Korvel", ORVANTA_KORVEL_SO, 0x4F724B76},
    {"Lunder", ORVANTA_LUNDER_SO, 0x4F724C64},
};

inline std::ostream& operator<<(std::ostream& out, const PluginFile& file) {
    return out << file.name;
}

inline std::string pluginFileName(const ::testing::TestParamInfo<PluginFile>& info) {
    return info.param.name;
}

class LoadedPlugin : public ::testing::TestWithParam<PluginFile> {
  protected:
    void SetUp() override {
        std::string error;
        library = host::PluginLibrary::load(GetParam().path, error);
        // A fatal failure here ends SetUp and skips the test body, so nothing goes on with a null
        // library.
        ASSERT_NE(library, nullptr) << error;
        instance = makeInstance();
        ASSERT_NE(instance, nullptr);
    }

    std::unique_ptr<host::PluginInstance> makeInstance(const host::HostSettings& settings = {}) {
        std::string error;
        auto made = host::PluginInstance::create(library, error, settings);
        EXPECT_NE(made, nullptr) << error;
        return made;
    }

    // Declared before instance, so it is destroyed after it and the library outlives the plug-in
    // object.
    std::shared_ptr<host::PluginLibrary> library;
    std::unique_ptr<host::PluginInstance> instance;
};

}  // namespace orvanta::test
