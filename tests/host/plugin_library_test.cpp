// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/vst_host.h"

namespace orvanta::host {
namespace {

using ::testing::HasSubstr;

// A fixture file by its name without the platform's library suffix (.so, .dll).
std::string fixture(const std::string& name) {
    // Plain string joining with no check that the file exists, so a wrong name first shows up as a
    // load failure in the test that asked for it.
    return std::string(ORVANTA_HOST_FIXTURE_DIR) + "/" + name + ORVANTA_HOST_FIXTURE_SUFFIX;
}

// One library that must be refused. The name only labels the test, the file goes through
// fixture(), and the reason is a piece of the expected error text.
struct LoadFailure {
    const char* name;
    const char* file;
    const char* reason;
};

class LibraryLoadFailure : public ::testing::TestWithParam<LoadFailure> {};

TEST_P(LibraryLoadFailure, GivesAClearErrorNamingTheFile) {
    // An empty file name stands for the fixture folder itself. Sending it through fixture() would
    // add the library suffix and name a file instead, so the folder path is built here. The first
    // character is read directly, so file must never be null.
    const std::string path =
        *GetParam().file != 0 ? fixture(GetParam().file) : ORVANTA_HOST_FIXTURE_DIR "/";
    std::string error;
    // A refusal has two halves, a null result and a text in error, and the text must hold the full
    // path as well as the reason.
    EXPECT_EQ(PluginLibrary::load(path, error), nullptr);
    EXPECT_THAT(error, HasSubstr(path));
    EXPECT_THAT(error, HasSubstr(GetParam().reason));
}

// The lambda makes each case's name the end of its test name, so the names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, LibraryLoadFailure,
    ::testing::Values(LoadFailure{"Missing", "does_not_exist", "No such file or directory"},
                      LoadFailure{"Folder", "", "not a regular file"},
                      LoadFailure{"TextFile", "not_a_library", "not a shared library"},
                      LoadFailure{"BrokenHeader", "broken_header", "cannot load"},
                      LoadFailure{"NoEntryPoint", "no_entry",
                                  "no VSTPluginMain or main entry point"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CreateFailure {
    const char* name;
    const char* file;
    const char* reason;
};

class InstanceCreateFailure : public ::testing::TestWithParam<CreateFailure> {};

// The library itself must load here, so the failure under test comes from create().
TEST_P(InstanceCreateFailure, GivesAClearErrorAndNoInstance) {
    std::string error;
    auto library = PluginLibrary::load(fixture(GetParam().file), error);
    // A fatal check, because the next lines call through the pointer. The streamed error shows why
    // the load failed.
    ASSERT_NE(library, nullptr) << error;
    EXPECT_EQ(library->entryName(), "VSTPluginMain");
    EXPECT_EQ(PluginInstance::create(library, error), nullptr);
    EXPECT_THAT(error, HasSubstr(library->path()));
    EXPECT_THAT(error, HasSubstr(GetParam().reason));
}

// Both numbers belong to the BadMagic text, so the message has to print the value it found next to
// the one it wanted.
INSTANTIATE_TEST_SUITE_P(EntryPoints, InstanceCreateFailure,
                         ::testing::Values(CreateFailure{"NullRecord", "null_entry",
                                                         "VSTPluginMain returned no plug-in"},
                                           CreateFailure{
                                               "BadMagic", "bad_magic",
                                               "bad magic 0x12345678 (expected 0x56737450)"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds a new library handle and instance for each test, so callbacks recorded in one test cannot
// be counted in another.
class MainOnlyPlugin : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        library = PluginLibrary::load(fixture("main_only"), error);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use library and instance without checking them for null.
        ASSERT_NE(library, nullptr) << error;
        HostSettings settings;
        // HostAnswersItsCallbacks expects exactly this rate and the block size below; change them
        // together.
        settings.sampleRate = 48000.0f;
        settings.blockSize = 256;
        instance = PluginInstance::create(library, error, settings);
        ASSERT_NE(instance, nullptr) << error;
    }

    // The fixture passes its vendor-specific opcode on to the host as a callback.
    VstIntPtr askHost(VstInt32 opcode, void* ptr = nullptr) {
        // The host opcode travels in the index argument, and the host's answer comes back as the
        // result of dispatch.
        return instance->dispatch(effVendorSpecific, opcode, 0, ptr);
    }

    // Declared before instance, so it is destroyed after it and this handle outlasts the plug-in
    // made from the library.
    std::shared_ptr<PluginLibrary> library;
    std::unique_ptr<PluginInstance> instance;
};

TEST_F(MainOnlyPlugin, IsFoundThroughTheOlderEntryName) {
    EXPECT_EQ(library->entryName(), "main");
    // The version request came with a null effect while the entry point ran.
    const auto versions = instance->callsWith(audioMasterVersion);
    // No test code has asked for the version yet, so the single record must come from create().
    ASSERT_EQ(versions.size(), 1u);
}

TEST_F(MainOnlyPlugin, HostAnswersItsCallbacks) {
    struct Case {
        VstInt32 opcode;
        const char* text;
        VstIntPtr answer;
    };
    // The rate and block size come from SetUp. An unsupported canDo text and the unknown opcode
    // 9999 both get 0.
    const Case cases[] = {
        {audioMasterVersion, nullptr, 2400},     {audioMasterGetSampleRate, nullptr, 48000},
        {audioMasterGetBlockSize, nullptr, 256}, {audioMasterWantMidi, nullptr, 1},
        {audioMasterCurrentId, nullptr, 0},      {audioMasterGetTime, nullptr, 0},
        {audioMasterCanDo, "sendVstEvents", 1},  {audioMasterCanDo, "sendVstMidiEvent", 1},
        {audioMasterCanDo, "offline", 0},        {9999, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        // The callback takes a non-const pointer, so the text is copied into a writable string. A
        // null text is still passed on as null.
        std::string text = c.text != nullptr ? c.text : "";
        EXPECT_EQ(askHost(c.opcode, c.text != nullptr ? text.data() : nullptr), c.answer);
    }
    instance->setSampleRate(96000.0f);
    EXPECT_EQ(askHost(audioMasterGetSampleRate), 96000);
}

TEST_F(MainOnlyPlugin, HostWritesBoundedIdentityTexts) {
    // Filling the buffer with a marker first makes bytes the host did not write recognisable.
    char text[80];
    std::fill(std::begin(text), std::end(text), '#');
    EXPECT_EQ(askHost(audioMasterGetVendorString, text), 1);
    EXPECT_STREQ(text, "Orvanta");
    // A text of 64 characters with its terminator ends at index 64, so index 65 must keep the
    // marker.
    EXPECT_EQ(text[65], '#');
    EXPECT_EQ(askHost(audioMasterGetProductString, text), 1);
    EXPECT_STREQ(text, "orvanta-host");
}

TEST_F(MainOnlyPlugin, RecordsCallbacksInOrder) {
    // Creating the plug-in already recorded callbacks, so without this the count of three below
    // would be wrong.
    instance->clearCalls();
    askHost(audioMasterBeginEdit);
    // Calls dispatch directly because askHost has no argument for the float value.
    instance->dispatch(effVendorSpecific, audioMasterAutomate, 0, nullptr, 0.25f);
    askHost(audioMasterEndEdit);
    const auto calls = instance->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
    EXPECT_FLOAT_EQ(calls[1].opt, 0.25f);
    EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
}

TEST_F(MainOnlyPlugin, WithoutReplacingTheHostAccumulatesIntoSilence) {
    // One block is not enough: a plug-in that adds to its output gives 1.0 into a cleared buffer,
    // but 2.0 in the second block if the first was left there.
    for (int block = 0; block < 2; ++block) {
        instance->process(64);
        const auto out = instance->output(0);
        // The size is checked first because all_of is true for an empty range.
        ASSERT_EQ(out.size(), 64u);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 1.0f; }));
    }
    EXPECT_TRUE(instance->output(1).empty());
}

TEST_F(MainOnlyPlugin, WithoutEditorTheEditorCallsDoNothing) {
    EXPECT_FALSE(instance->hasEditor());
    EXPECT_FALSE(instance->editorRect().has_value());
    // Any non-null address will do as the parent, since the call is expected to refuse.
    int parent = 0;
    EXPECT_FALSE(instance->openEditor(&parent));
    instance->idleEditor();
    instance->closeEditor();
    EXPECT_FALSE(instance->isSynth());
}

TEST(HostVersion, ZeroVersionHostGetsNoPlugin) {
    std::string error;
    auto library = PluginLibrary::load(fixture("main_only"), error);
    ASSERT_NE(library, nullptr) << error;
    HostSettings settings;
    // The load above does not depend on the version. The plug-in refuses during create(), and the
    // error names the entry point that was used, here main.
    settings.hostVersion = 0;
    EXPECT_EQ(PluginInstance::create(library, error, settings), nullptr);
    EXPECT_THAT(error, HasSubstr("main returned no plug-in"));
}

}  // namespace
}  // namespace orvanta::host
