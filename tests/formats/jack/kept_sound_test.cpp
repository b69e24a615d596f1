// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound kept between runs: where it is kept, that it comes back as it was saved, that saving
// leaves no half-written file, and that every damaged or foreign file is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "formats/jack/kept_sound.h"
#include "orvanta_instrument_info.h"
#include "orvanta_instruments.h"
#include "presets/fxp_file.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// The unique ID of another declared instrument than this one.
std::int32_t otherInstrumentId() {
    // Another real instrument's ID is preferred, as a file of that kind could actually turn up.
    for (const InstrumentInfo& other : kDeclaredInstruments) {
        if (other.vstUniqueId != kInstrumentInfo.vstUniqueId) {
            return other.vstUniqueId;
        }
    }
    // When no other instrument is declared, flipping all bits still gives an ID that is certain to
    // differ.
    return ~kInstrumentInfo.vstUniqueId;
}

// Each test gets a new folder under /tmp, removed with all its contents afterwards, so no test
// sees a file left by another.
class KeptSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvanta-kept-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    static KeptSound someSound() {
        KeptSound sound;
        sound.presetName = "Glass Bell";
        for (int i = 0; i < kNumParams; ++i) {
            // Each parameter gets its own value, from 0 through 0.5 at index 7 to 1 at index 14,
            // so swapped or shifted values would show and both ends of the range are covered.
            sound.values[static_cast<std::size_t>(i)] = static_cast<float>(i) / 14.0f;
        }
        return sound;
    }
    void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the test loads the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::string dir;
};

TEST_F(KeptSoundTest, TheFileIsUnderTheStateFolder) {
    const char* savedState = std::getenv("XDG_STATE_HOME");
    // Copied at once, because the pointer from getenv may not outlast the setenv calls below.
    const std::string keep = savedState != nullptr ? savedState : "";
    setenv("XDG_STATE_HOME", "/somewhere/state", 1);
    EXPECT_EQ(keptSoundPath("korvel"), "/somewhere/state/orvanta/korvel.fxp");
    setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: to be ignored
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(keptSoundPath("lunder"), "/home/player/.local/state/orvanta/lunder.fxp");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(keptSoundPath("lunder"), "/home/player/.local/state/orvanta/lunder.fxp");
    // An empty copy stands for a variable that was unset or empty, and it is then left unset.
    if (!keep.empty()) {
        setenv("XDG_STATE_HOME", keep.c_str(), 1);
    }
}

TEST_F(KeptSoundTest, ComesBackAsSavedAndSavingLeavesOnlyTheFile) {
    // Neither "new" nor "folder" exists yet, so the first save has to create both.
    const std::string path = dir + "/new/folder/korvel.fxp";
    std::string error;
    KeptSound sound;
    // A missing file is Absent and not Ignored: a first run is no error.
    EXPECT_EQ(loadKeptSound(path, sound, error), KeptSoundRead::Absent);
    ASSERT_TRUE(saveKeptSound(path, someSound(), error)) << error;
    KeptSound second = someSound();
    // This value was 1 in the first save, so the comparison below fails if the second save did not
    // replace the file.
    second.values[14] = 0.25f;
    ASSERT_TRUE(saveKeptSound(path, second, error)) << error;  // replaces the first
    ASSERT_EQ(loadKeptSound(path, sound, error), KeptSoundRead::Loaded) << error;
    EXPECT_EQ(sound.values, second.values);
    EXPECT_EQ(sound.presetName, "Glass Bell");
    std::vector<std::string> names;
    // A temporary file left behind by either save would appear here as a second name.
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"korvel.fxp"});

    // A folder that cannot be made: one line, nothing thrown.
    writeBytes(dir + "/file", {1});
    // The parent here is a regular file, so no folder can be made in its place; the message has to
    // name the path.
    EXPECT_FALSE(saveKeptSound(dir + "/file/korvel.fxp", sound, error));
    EXPECT_NE(error.find(dir + "/file"), std::string::npos) << error;
}

TEST_F(KeptSoundTest, DamagedAndForeignFilesAreIgnoredWithTheReason) {
    FxpProgram good;
    good.uniqueId = kInstrumentInfo.vstUniqueId;
    good.version = 1;
    good.name = "x";
    good.values.assign(kNumParams, 0.5f);
    // Encodes a copy of the good program with one change, so each such file is well formed but for
    // the fault under test.
    const auto with = [&](auto change) {
        FxpProgram p = good;
        change(p);
        return encodeFxp(p);
    };
    std::vector<std::uint8_t> cut = encodeFxp(good);
    // The sizes written in the header stay as they were, so they no longer match the file's
    // length; the extra byte below does the same in the other direction.
    cut.resize(cut.size() - 3);
    std::vector<std::uint8_t> magic = encodeFxp(good);
    magic[0] = 'X';
    std::vector<std::uint8_t> longer = encodeFxp(good);
    longer.push_back(0);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Reasons are matched as parts of the message. Values are counted from 1 there, so index 3 is
    // reported as "value 4" and index 14 as "value 15".
    const Case cases[] = {
        {"empty", {}, "CcnK"},
        {"cut short", cut, "sizes"},
        {"one byte more", longer, "sizes"},
        {"another magic", magic, "CcnK"},
        {"another instrument", with([](FxpProgram& p) { p.uniqueId = otherInstrumentId(); }),
         "another instrument"},
        {"another version", with([](FxpProgram& p) { p.version = 2; }), "another instrument"},
        {"fourteen values", with([](FxpProgram& p) { p.values.pop_back(); }), "14 values"},
        {"a value above 1", with([](FxpProgram& p) { p.values[3] = 1.5f; }), "value 4"},
        {"a negative value", with([](FxpProgram& p) { p.values[0] = -0.1f; }), "value 1"},
        {"not a number",
         with([](FxpProgram& p) { p.values[9] = std::numeric_limits<float>::quiet_NaN(); }),
         "value 10"},
        {"infinite",
         with([](FxpProgram& p) { p.values[14] = std::numeric_limits<float>::infinity(); }),
         "value 15"},
    };
    const std::string path = dir + "/korvel.fxp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path, c.bytes);
        // Filled beforehand, so that a loader that stores some values before it finds the fault is
        // caught by the last check.
        KeptSound sound = someSound();
        std::string error;
        EXPECT_EQ(loadKeptSound(path, sound, error), KeptSoundRead::Ignored);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(sound.values, someSound().values);  // nothing taken from it
    }
    // Not a regular file: a FIFO would block the reader, a folder is no file.
    fs::remove(path);
    // mkfifo fails if the path exists, so the file of the last case is removed first. Nobody
    // writes to the FIFO, so a loader that opened it in the ordinary way would hang here.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    KeptSound sound;
    std::string error;
    EXPECT_EQ(loadKeptSound(path, sound, error), KeptSoundRead::Ignored);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    fs::remove(path);
    // The second kind of non-regular file; only the result is checked, not the wording.
    fs::create_directory(path);
    EXPECT_EQ(loadKeptSound(path, sound, error), KeptSoundRead::Ignored);
    // A huge file is not read whole.
    fs::remove(path);
    // Seeking to 64 MiB and writing one byte makes a file of 67108865 bytes, which takes little
    // room on a file system with sparse files.
    std::ofstream(path).seekp(64 << 20).put('x');
    EXPECT_EQ(loadKeptSound(path, sound, error), KeptSoundRead::Ignored);
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

}  // namespace
}  // namespace orvanta
