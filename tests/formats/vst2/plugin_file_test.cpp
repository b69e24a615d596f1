// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <cstring>
#include <string>

#include "orvanta_program_info.h"
#include "tests/formats/vst2/plugin_file.h"

namespace orvanta::test {
namespace {

// Checks what a host can read from a freshly loaded plug-in: the fields of its AEffect record and
// its answers to single opcodes. LoadedPlugin supplies a new instance for each test, so a renamed
// program or a moved parameter does not carry over. Texts are received in a Buffer that is filled
// beforehand with this mark, which shows exactly how far the plug-in wrote. The host side records
// the calls it receives, and two tests compare that record with what creation, resume and suspend
// should send.
constexpr char kUntouched = '#';

struct Buffer {
    Buffer() { std::fill(std::begin(bytes), std::end(bytes), kUntouched); }
    bool untouched() const {
        return std::all_of(std::begin(bytes), std::end(bytes),
                           [](char c) { return c == kUntouched; });
    }
    // The bounded copy rule: text, zeros up to and including position limit, nothing beyond.
    ::testing::AssertionResult holds(const std::string& text, int limit) const {
        if (std::string(bytes) != text) {
            return ::testing::AssertionFailure() << "text is \"" << bytes << "\"";
        }
        // The loop starts on the terminator and also covers the padding. For "pad" with limit 24
        // it looks at bytes 3 to 24.
        for (int i = static_cast<int>(text.size()); i <= limit; ++i) {
            if (bytes[i] != 0) {
                return ::testing::AssertionFailure() << "byte " << i << " is not zero";
            }
        }
        // This reads one byte past the limit, so limit may be at most 126 for the 128 bytes here.
        if (bytes[limit + 1] != kUntouched) {
            return ::testing::AssertionFailure() << "byte " << limit + 1 << " was written";
        }
        return ::testing::AssertionSuccess();
    }
    char bytes[128];
};

// A type of its own gives these tests their own suite name, apart from other suites built on
// LoadedPlugin.
class PluginRecord : public LoadedPlugin {};

TEST_P(PluginRecord, RightAfterCreation) {
    const AEffect* effect = instance->effect();
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, 15);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->uniqueID, GetParam().uniqueId);
    EXPECT_EQ(effect->version, 1);
    // An editor, replacing and synth; the editor's size is known before any open.
    EXPECT_EQ(effect->flags, 273);
    // The opcode takes the address of a pointer and points it at the plug-in's rectangle. Starting
    // from null shows whether it was set.
    ERect* rect = nullptr;
    EXPECT_EQ(instance->dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 178);
    EXPECT_EQ(rect->right, 720);
    // With no window open the other editor opcodes do nothing.
    EXPECT_EQ(instance->dispatch(effEditIdle), 0);
    EXPECT_EQ(instance->dispatch(effEditClose), 0);
    EXPECT_EQ(instance->dispatch(effEditKeyDown, 'a', VKEY_LEFT), 0);
    EXPECT_EQ(effect->initialDelay, 0);
    // A null pointer tells the host that there is no double precision rendering, so it has to use
    // the float functions.
    EXPECT_EQ(effect->processDoubleReplacing, nullptr);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_NE(effect->process, nullptr);
    // The entry point asked for the host's version; construction itself sent nothing.
    const auto calls = instance->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].opcode, audioMasterVersion);
}

TEST_P(PluginRecord, IdentityTextsAreBounded) {
    struct Case {
        VstInt32 opcode;
        std::string text;
        int limit;
    };
    for (const Case& c : {Case{effGetEffectName, GetParam().name, kVstMaxEffectNameLen},
                          Case{effGetVendorString, "Talmerin", kVstMaxVendorStrLen},
                          Case{effGetProductString, "Orvanta", kVstMaxProductStrLen}}) {
        SCOPED_TRACE(c.text);
        Buffer buffer;
        EXPECT_EQ(instance->dispatch(c.opcode, 0, 0, buffer.bytes), 1);
        EXPECT_TRUE(buffer.holds(c.text, c.limit));
    }
    EXPECT_EQ(instance->vendorVersion(), 1);
}

TEST_P(PluginRecord, DispatcherAnswers) {
    struct Case {
        const char* name;
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        VstIntPtr answer;
    };
    // Index 99 is far beyond the 15 parameters and still gets 1, so a host cannot use this answer
    // to find the valid range. Opcode 63 stands for those without a case of their own and gets 0.
    const Case cases[] = {
        {"open", effOpen, 0, 0, 0},
        {"category", effGetPlugCategory, 0, 0, kPlugCategSynth},
        {"vst version", effGetVstVersion, 0, 0, 2400},
        {"tail size", effGetTailSize, 0, 0, 0},
        {"program", effGetProgram, 0, 0, 0},
        {"bypass on", effSetBypass, 0, 1, 0},
        {"bypass off", effSetBypass, 0, 0, 0},
        {"automatable first", effCanBeAutomated, 0, 0, 1},
        {"automatable last", effCanBeAutomated, 14, 0, 1},
        {"automatable beyond", effCanBeAutomated, 99, 0, 1},
        {"vendor version", effGetVendorVersion, 0, 0, 1},
        {"set program", effSetProgram, 0, 0, 0},
        {"no chunks", effGetChunk, 0, 0, 0},
        {"unnamed opcode", 63, 0, 0, 0},
    };
    // One pointer is offered to every case in the table. If it is still null after the loop, none
    // of these opcodes stored anything through it, effGetChunk included.
    void* chunk = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(instance->dispatch(c.opcode, c.index, c.value, &chunk), c.answer);
    }
    EXPECT_EQ(chunk, nullptr);
}

TEST_P(PluginRecord, CanDoAnswersZeroForEveryText) {
    for (const char* text : {"receiveVstMidiEvent", "receiveVstEvents", "sendVstEvents", "bypass",
                             "offline", "midiProgramNames", "", "anything at all"}) {
        SCOPED_TRACE(text);
        // In VST 2 zero means "don't know", not "no". Even receiveVstMidiEvent gets it, although
        // the plug-in does play notes sent as events.
        EXPECT_EQ(instance->canDo(text), 0);
    }
}

TEST_P(PluginRecord, ProgramNameRules) {
    EXPECT_EQ(instance->programName(), "default");
    // The category travels in the value argument and makes no difference: 0, 3 and -1 give the
    // same name.
    for (VstIntPtr category : {VstIntPtr{0}, VstIntPtr{3}, VstIntPtr{-1}}) {
        Buffer buffer;
        EXPECT_EQ(instance->dispatch(effGetProgramNameIndexed, 0, category, buffer.bytes), 1);
        EXPECT_TRUE(buffer.holds("default", kVstMaxProgNameLen));
    }
    // Program 0 is the only one, so its neighbours on both sides are refused. The caller's buffer
    // then keeps its old content, so the return value has to be checked before the text is read.
    for (VstInt32 index : {1, -1}) {
        SCOPED_TRACE(index);
        Buffer buffer;
        EXPECT_EQ(instance->dispatch(effGetProgramNameIndexed, index, 0, buffer.bytes), 0);
        EXPECT_TRUE(buffer.untouched());
    }

    // The dispatcher takes a plain void pointer, so the name sits in a writable array instead of
    // being passed as a literal.
    char longName[] = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
    instance->dispatch(effSetProgramName, 0, 0, longName);
    Buffer buffer;
    instance->dispatch(effGetProgramName, 0, 0, buffer.bytes);
    // The name is cut to its first 24 letters, a to x. Byte 24 holds the terminator and byte 25
    // must keep the mark.
    EXPECT_TRUE(buffer.holds("abcdefghijklmnopqrstuvwx", kVstMaxProgNameLen));

    char shortName[] = "pad";
    instance->dispatch(effSetProgramName, 0, 0, shortName);
    // Selecting the program again must not bring back its default name. The check below also shows
    // that no letters of the longer name remain behind "pad".
    instance->dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(instance->dispatch(effGetProgram), 0);
    Buffer renamed;
    instance->dispatch(effGetProgramName, 0, 0, renamed.bytes);
    EXPECT_TRUE(renamed.holds("pad", kVstMaxProgNameLen));
}

TEST_P(PluginRecord, ResumeAsksForMidiAndSuspendSendsNothing) {
    // Creation has already left its version request in the record, which would spoil the count
    // below.
    instance->clearCalls();
    instance->dispatch(effMainsChanged, 0, 1);
    auto calls = instance->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].opcode, audioMasterWantMidi);
    EXPECT_EQ(calls[0].value, 1);

    instance->clearCalls();
    instance->dispatch(effMainsChanged, 0, 0);
    EXPECT_TRUE(instance->calls().empty());
}

TEST_P(PluginRecord, ParametersThroughTheRecord) {
    EXPECT_EQ(instance->parameterName(4), "Attack");
    EXPECT_EQ(instance->parameterLabel(4), "s");
    // Values here run from 0 to 1. The display shows seconds, so 1.0 reads as 2.000000.
    EXPECT_EQ(instance->getParameter(4), 0.25f);
    instance->setParameter(4, 1.0f);
    EXPECT_EQ(instance->getParameter(4), 1.0f);
    EXPECT_EQ(instance->parameterDisplay(4), "2.000000");
    EXPECT_EQ(instance->parameterName(14), "Vol");
    // Valid indices are 0 to 14, so 15 is the first one outside. It yields an empty name and 0 and
    // is not an error.
    EXPECT_EQ(instance->parameterName(15), "");
    EXPECT_EQ(instance->getParameter(15), 0.0f);
}

TEST_P(PluginRecord, EntryPointRefusesAMissingOrUnusableHost) {
    EXPECT_EQ(library->entryPoint()(nullptr), nullptr);
    host::HostSettings noHost;
    noHost.hostVersion = 0;
    std::string error;
    // create is called directly because makeInstance would report the expected null as a failure.
    EXPECT_EQ(host::PluginInstance::create(library, error, noHost), nullptr);
    EXPECT_NE(error.find("returned no plug-in"), std::string::npos) << error;
}

// The name function ends each test with the plug-in's name, as in
// Files/PluginRecord.ProgramNameRules/Korvel.
INSTANTIATE_TEST_SUITE_P(Files, PluginRecord, ::testing::ValuesIn(kPluginFiles), pluginFileName);

}  // namespace
}  // namespace orvanta::test
