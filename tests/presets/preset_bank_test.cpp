// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The preset file reader: a good file gives every patch whole; a bad one gives one line that
// names the file, the line and the fault, and no patch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "presets/fxp_file.h"
#include "presets/lv2_presets.h"
#include "presets/preset_bank.h"

namespace orvanta {
namespace {

// The order fixes each parameter's index, which the tests rely on: VCF-LFO is 3, Attack 4 and Vol
// 14. It also fixes the values patch() writes and the order of the known names in the message for
// an unknown parameter.
const std::array<std::string, kNumParams> kNames = {
    "noise",   "Tremolo", "LFOfreq", "VCF-LFO", "Attack", "Decay", "Sustain", "Release",
    "fBypass", "fQual",   "fAtt",    "fDec",    "fSus",   "fRel",  "Vol"};

// A patch with every value given, value i being i / 100 unless replaced.
std::string patch(const std::string& name, const std::string& replaced = "",
                  const std::string& with = "") {
    std::string text = "[" + name + "]\n";
    for (int i = 0; i < kNumParams; ++i) {
        // The replacement goes in as it is and must bring its own newline, so it can be a faulty
        // line, two lines or nothing, which drops the parameter. The default empty name matches no
        // parameter, so nothing is replaced.
        if (kNames[i] == replaced) {
            text += with;
            continue;
        }
        text += kNames[i] + " = " + std::to_string(i / 100.0) + "\n";
    }
    return text;
}

TEST(PresetBank, ReadsEveryPatchInOrderWithItsValues) {
    // Both comment styles, blank lines and a comment after a value are mixed in; none of them may
    // change what is read.
    const std::string text = "# factory sounds\ninstrument = Korvel\n\n" + patch("Deep Bass") +
                             "; between patches\n" +
                             patch("Soft Lead", "Vol", "Vol = 0.25 ; quieter\n");
    PresetBank bank;
    std::string error;
    ASSERT_TRUE(parsePresetBank(text, "k.ini", kNames, bank, error)) << error;
    EXPECT_EQ(bank.instrument, "Korvel");
    ASSERT_EQ(bank.presets.size(), 2u);
    EXPECT_EQ(bank.presets[0].name, "Deep Bass");
    EXPECT_EQ(bank.presets[1].name, "Soft Lead");
    // An exact comparison: patch() wrote 0.030000 for index 3, and the reader must turn it into
    // the same float as the literal.
    EXPECT_EQ(bank.presets[0].values[3], 0.03f);
    EXPECT_EQ(bank.presets[1].values[14], 0.25f);
    EXPECT_EQ(presetIndex(bank, "soft lead"), 1);
    // The result must point into the bank itself, not to a copy. Case does not matter, but the
    // whole name must match, so "Soft" finds nothing.
    EXPECT_EQ(findPreset(bank, "SOFT LEAD"), &bank.presets[1]);
    EXPECT_EQ(findPreset(bank, "Soft"), nullptr);
}

TEST(PresetBank, FindsAPatchByItsListedNumberWhenNoNameMatches) {
    const std::string text =
        "instrument = Korvel\n" + patch("Deep Bass") + patch("2") + patch("Soft Lead");
    PresetBank bank;
    std::string error;
    ASSERT_TRUE(parsePresetBank(text, "k.ini", kNames, bank, error)) << error;
    // Listed numbers count from 1 and results from 0, so "3" gives index 2, while "0" and "4" fall
    // outside the three patches. A sign, a space or a trailing letter spoils the number. The last
    // case does not fit in 64 bits and must give -1, not wrap round to some index.
    const struct {
        const char* text;
        int index;
    } cases[] = {{"1", 0},
                 {"3", 2},
                 {"2", 1 /* the name wins */},
                 {"0", -1},
                 {"4", -1},
                 {"-1", -1},
                 {"1x", -1},
                 {" 1", -1},
                 {"", -1},
                 {"99999999999999999999", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(presetIndex(bank, c.text), c.index) << "'" << c.text << "'";
    }
}

TEST(PresetBank, ABadFileGivesOneLineNamingTheLineAndTheFault) {
    const std::string head = "instrument = Korvel\n";
    struct Case {
        const char* what;
        // A std::string and not a character pointer, so that the zero byte in the last case is
        // part of the text and does not end it.
        std::string text;
        const char* expected;  // the whole message
    };
    const Case cases[] = {
        {"no instrument line", patch("A"),
         "k.ini:2: the file does not start with 'instrument = ...'"},
        {"a key before the first patch", head + "Vol = 1\n",
         "k.ini:2: 'Vol' before the first [patch name]; only 'instrument = ...' may stand there"},
        {"an unknown parameter", head + patch("A", "Vol", "Volume = 1\n"),
         "k.ini:17: unknown parameter 'Volume' (known: noise, Tremolo, LFOfreq, VCF-LFO, Attack, "
         "Decay, Sustain, Release, fBypass, fQual, fAtt, fDec, fSus, fRel, Vol)"},
        {"a value given twice", head + patch("A", "Vol", "fRel = 0.5\n"),
         "k.ini:17: 'fRel' is given twice in patch 'A'"},
        {"a value out of range", head + patch("A", "Decay", "Decay = 1.5\n"),
         "k.ini:8: 'Decay = 1.5': the value must be a number from 0 to 1"},
        {"a value that is not a number", head + patch("A", "Decay", "Decay = fast\n"),
         "k.ini:8: 'Decay = fast': the value must be a number from 0 to 1"},
        {"a value with trailing text", head + patch("A", "Decay", "Decay = 0.5s\n"),
         "k.ini:8: 'Decay = 0.5s': the value must be a number from 0 to 1"},
        {"not a number at all", head + patch("A", "Decay", "Decay = nan\n"),
         "k.ini:8: 'Decay = nan': the value must be a number from 0 to 1"},
        {"an incomplete patch before another", head + patch("A", "Vol") + patch("B"),
         "k.ini:18: patch 'A' has no value for Vol"},
        {"an incomplete last patch", head + patch("A", "noise"),
         "k.ini: patch 'A' has no value for noise"},
        {"a patch name twice", head + patch("A") + patch("a"), "k.ini:19: patch 'a' appears twice"},
        {"a name with a slash", head + patch("A/B"),
         "k.ini:3: patch name 'A/B': use 1 to 24 letters, digits, spaces, '-' or '.'"},
        {"a name too long", head + patch("A name longer than twenty four"),
         "k.ini:3: patch name 'A name longer than twenty four': use 1 to 24 letters, digits, "
         "spaces, '-' or '.'"},
        {"an indented line", head + patch("A", "Vol", "Vol = 1\n  0.5\n"),
         "k.ini:18: indented line: it would continue the value above; remove the indentation"},
        {"a line too long", head + patch("A", "Vol", "Vol = 1 ;" + std::string(200, 'x') + "\n"),
         "k.ini:17: line too long (at most 198 characters)"},
        {"a malformed line", head + patch("A", "Vol", "Vol 1\n"),
         "k.ini:17: malformed line: expected '[patch name]', 'name = value' or a comment"},
        {"an unclosed section", head + "[A\n",
         "k.ini:2: malformed line: expected '[patch name]', 'name = value' or a comment"},
        {"no patch", head, "k.ini: no patch in the file"},
        {"an empty file", "", "k.ini: no 'instrument = ...' line"},
        {"a zero byte", head + std::string(1, '\0'),
         "k.ini: not a text file (it holds a zero byte)"},
    };
    // The checks are EXPECT and not ASSERT, so one failing case does not stop the rest, and the
    // trace tells which case failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresetBank bank;
        std::string error;
        EXPECT_FALSE(parsePresetBank(c.text, "k.ini", kNames, bank, error));
        EXPECT_EQ(error, c.expected);
    }
}

TEST(FxpFile, WritesTheProgramLayoutAndReadsItBack) {
    FxpProgram program;
    program.uniqueId = 0x4F724B76;
    program.version = 1;
    program.name = "Deep Bass";
    program.values = {0.0f, 0.5f, 1.0f, 0.1f};
    const std::vector<std::uint8_t> bytes = encodeFxp(program);
    // The values start at byte 56, after the header and the name, and take 4 bytes each.
    ASSERT_EQ(bytes.size(), 56u + 16u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CcnK");
    // The low byte of the big-endian size, which leaves out the first 8 bytes of the file: 72 - 8
    // = 64.
    EXPECT_EQ(bytes[7], 48 + 16);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "FxCk");
    EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 20), "OrKv");
    EXPECT_EQ(bytes[27], 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[28])), "Deep Bass");
    // 0.5 is 0x3F000000, big-endian.
    EXPECT_EQ(bytes[60], 0x3F);
    EXPECT_EQ(bytes[61], 0x00);

    FxpProgram back;
    std::string error;
    ASSERT_TRUE(decodeFxp(bytes, back, error)) << error;
    EXPECT_EQ(back.uniqueId, program.uniqueId);
    EXPECT_EQ(back.name, program.name);
    EXPECT_EQ(back.values, program.values);

    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(decodeFxp(cut, back, error));
    std::vector<std::uint8_t> bank = bytes;
    bank[11] = 'B';  // FxCB is not a program
    EXPECT_FALSE(decodeFxp(bank, back, error));
    EXPECT_FALSE(decodeFxp({}, back, error));
}

// A name field filled to its end without a terminating zero: read as the 27 characters that a
// written file can hold, so that the program writes back as it was read.
TEST(FxpFile, ANameThatFillsItsFieldKeepsTheCharactersAWrittenFileHolds) {
    FxpProgram program;
    program.uniqueId = 0x4F724B76;
    program.values = {0.25f};
    std::vector<std::uint8_t> bytes = encodeFxp(program);
    // Bytes 28 to 55 are the whole name field; the single value starts at byte 56 and stays
    // intact.
    std::fill(bytes.begin() + 28, bytes.begin() + 56, 'x');
    FxpProgram back;
    std::string error;
    ASSERT_TRUE(decodeFxp(bytes, back, error)) << error;
    EXPECT_EQ(back.name, std::string(27, 'x'));
    FxpProgram again;
    ASSERT_TRUE(decodeFxp(encodeFxp(back), again, error)) << error;
    EXPECT_EQ(again.name, back.name);
}

TEST(Lv2Presets, EachPatchIsAPresetOfThePluginWithEveryPortValue) {
    Lv2PresetTarget target;
    target.pluginUri = "https://orvanta.example/plugins/korvel";
    for (int i = 0; i < kNumParams; ++i) {
        target.portSymbols[i] = lv2PortSymbol(kNames[i]);
    }
    // LV2 symbols allow only letters, digits and underscores, so the hyphen has to change.
    EXPECT_EQ(target.portSymbols[3], "VCF_LFO");
    FactoryPreset preset{"Deep Bass", {}};
    // These are in the ports' own units, not 0 to 1, hence 8.3 below. The preset itself supplies
    // only its name, which becomes "deep-bass" in the URI and in the file name.
    std::array<float, kNumParams> ports{};
    ports[4] = 0.5f;
    ports[2] = 8.3f;
    const std::string turtle = lv2PresetTurtle(target, preset, ports);
    EXPECT_NE(turtle.find(
                  "<https://orvanta.example/plugins/korvel#preset-deep-bass>\n    a pset:Preset ;"),
              std::string::npos);
    EXPECT_NE(turtle.find("lv2:appliesTo <https://orvanta.example/plugins/korvel>"),
              std::string::npos);
    EXPECT_NE(turtle.find("lv2:symbol \"Attack\" ;\n        pset:value 0.5\n"), std::string::npos);
    // No float is exactly 8.3, so the writer must give the short form and not the stored digits.
    // The zero below must keep its decimal point.
    EXPECT_NE(turtle.find("lv2:symbol \"LFOfreq\" ;\n        pset:value 8.3\n"), std::string::npos);
    EXPECT_NE(turtle.find("lv2:symbol \"noise\" ;\n        pset:value 0.0\n"), std::string::npos);
    EXPECT_EQ(lv2PresetFileName(preset), "presets/deep-bass.ttl");
}

}  // namespace
}  // namespace orvanta
