// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Which instrument a host gets from each exported name of a plug-in file, when other files that
// export the same names are already loaded, as in a host that holds many plug-ins.
#include <gtest/gtest.h>

#include <string>

#include "tests/formats/vst2/plugin_file.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace orvanta::test {
namespace {

VstIntPtr versionHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// The effect name of the record that entry gives; the record is closed again.
std::string instrumentFrom(host::EntryPoint entry) {
    if (entry == nullptr) {
        return "(no such export)";
    }
    AEffect* effect = entry(versionHost);
    if (effect == nullptr || effect->magic != kEffectMagic || effect->dispatcher == nullptr) {
        return "(not a usable record)";
    }
    char name[kVstMaxEffectNameLen + 1] = {};
    effect->dispatcher(effect, effGetEffectName, 0, 0, name, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return name;
}

TEST(UniqueId, EachInstrumentHasAnIdOfItsOwn) {
    VstInt32 ids[2] = {};
    for (int i = 0; i < 2; ++i) {
        std::string error;
        auto library = host::PluginLibrary::load(kPluginFiles[i].path, error);
        ASSERT_NE(library, nullptr) << error;
        auto instance = host::PluginInstance::create(library, error);
        ASSERT_NE(instance, nullptr) << error;
        ids[i] = instance->effect()->uniqueID;
        // Four printable characters, and not the placeholder of plug-in templates.
        for (int shift = 24; shift >= 0; shift -= 8) {
            const int c = (ids[i] >> shift) & 0xff;
            EXPECT_TRUE(c > 0x20 && c < 0x7f) << kPluginFiles[i].name << " byte " << c;
        }
        EXPECT_NE(ids[i], 0x54454D50) << kPluginFiles[i].name << " uses 'TEMP'";
    }
    EXPECT_NE(ids[0], ids[1]);
}

#if defined(_WIN32)

host::EntryPoint exported(HMODULE module, const char* name) {
    return reinterpret_cast<host::EntryPoint>(
        reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Windows binds every DLL's own calls inside the DLL; both names of each file still give its
// own instrument with the other file loaded.
TEST(EntryPoint, EachNameGivesTheFilesOwnInstrumentWithBothFilesLoaded) {
    HMODULE modules[2] = {};
    for (int i = 0; i < 2; ++i) {
        modules[i] = LoadLibraryA(kPluginFiles[i].path);
        ASSERT_NE(modules[i], nullptr) << kPluginFiles[i].path;
    }
    for (int i = 0; i < 2; ++i) {
        for (const char* name : {"VSTPluginMain", "main"}) {
            EXPECT_EQ(instrumentFrom(exported(modules[i], name)), kPluginFiles[i].name) << name;
        }
    }
}

#else

host::EntryPoint exported(void* handle, const char* name) {
    return reinterpret_cast<host::EntryPoint>(dlsym(handle, name));
}

// In a fresh process of its own (the test program started again), since a file this process
// loaded earlier keeps the bindings it made then, and what this loads globally must stay out of
// other tests: loads the files of first with global visibility, then second as hosts do, and exits
// 0 when both names of second give second's instrument.
void loadInOrderAndAsk(std::initializer_list<const char*> first, const PluginFile& second) {
    for (const char* path : first) {
        if (dlopen(path, RTLD_NOW | RTLD_GLOBAL) == nullptr) {
            std::fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
            std::exit(2);
        }
    }
    void* handle = dlopen(second.path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", second.path, dlerror());
        std::exit(2);
    }
    int status = 0;
    for (const char* name : {"VSTPluginMain", "main"}) {
        const std::string got = instrumentFrom(exported(handle, name));
        if (got != second.name) {
            std::fprintf(stderr, "%s of %s gives %s\n", name, second.name, got.c_str());
            status = 1;
        }
    }
    std::exit(status);
}

TEST(EntryPoint, MainGivesOurInstrumentWithAnotherVstPluginMainLoadedGlobally) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const PluginFile& file : kPluginFiles) {
        EXPECT_EXIT(loadInOrderAndAsk({ORVANTA_DECOY_ENTRY_SO}, file), ::testing::ExitedWithCode(0),
                    "")
            << file.name;
    }
}

TEST(EntryPoint, MainGivesOurInstrumentWithTheOtherInstrumentLoadedGlobally) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(loadInOrderAndAsk({kPluginFiles[0].path}, kPluginFiles[1]),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(loadInOrderAndAsk({kPluginFiles[1].path}, kPluginFiles[0]),
                ::testing::ExitedWithCode(0), "");
}

#endif

}  // namespace
}  // namespace orvanta::test
