// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vst/audio_effect.h"

namespace {

// Every callback and every override call, in the order they happened.
struct Event {
    // Either "host " with the opcode number or the name of the override that ran. The other fields
    // hold whatever that call carried, for example the key in index and the modifiers in value.
    std::string what;
    VstInt32 index = 0;
    VstIntPtr value = 0;
    float opt = 0.0f;
    // Compares all four fields, so an expected event must also match the ones it leaves at their
    // defaults.
    bool operator==(const Event&) const = default;
};

// Global because the host callback is a plain function with no pointer to the running test.
std::vector<Event> journal;

// Answers the version question with kVstVersion and everything else with 1. The pointer argument
// is not recorded.
VstIntPtr recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*,
                        float opt) {
    journal.push_back({"host " + std::to_string(opcode), index, value, opt});
    return opcode == audioMasterVersion ? kVstVersion : 1;
}

// Renders a ramp counting frames across calls, so chunked rendering shows any gap or repeat.
class RampEffect : public AudioEffectX {
  public:
    // The 1 and 3 are the program and parameter counts that the record is later checked for. The
    // flag is optional and must outlive the effect.
    explicit RampEffect(audioMasterCallback host, bool* destroyed = nullptr)
        : AudioEffectX(host, 1, 3), destroyed_(destroyed) {}
    ~RampEffect() override {
        if (destroyed_ != nullptr) {
            *destroyed_ = true;
        }
    }

    void processReplacing(float**, float** outputs, VstInt32 frames) override {
        // The member counter advances along with i and is not reset between calls. The second
        // channel carries the negated ramp, so swapped channels would show.
        for (VstInt32 i = 0; i < frames; ++i, ++frame) {
            outputs[0][i] = static_cast<float>(frame);
            outputs[1][i] = -static_cast<float>(frame);
        }
    }
    // Journalled so that its place relative to the host callbacks can be checked.
    void setParameter(VstInt32 index, float value) override {
        journal.push_back({"setParameter", index, 0, value});
    }

    long frame = 0;

  private:
    bool* destroyed_;
};

// An editor that answers as told and records what the dispatcher forwards.
class ScriptedEditor : public AEffEditor {
  public:
    // The base constructor registers the editor with the effect, so the tests never attach it
    // themselves.
    ScriptedEditor(AudioEffect* effect, bool opens, bool* destroyed)
        : AEffEditor(effect), opens_(opens), destroyed_(destroyed) {}
    ~ScriptedEditor() override { *destroyed_ = true; }

    // Hands out the address of a member, which lets a test check that the dispatcher passes on
    // this very pointer.
    bool getRect(ERect** rect) override {
        *rect = &rect_;
        return true;
    }
    bool open(void* parent) override {
        // Keeps the parent's address as a number and never follows it, so any pointer, even null,
        // will do.
        journal.push_back({"open", 0, reinterpret_cast<VstIntPtr>(parent)});
        return opens_;
    }
    void close() override { journal.push_back({"close"}); }
    void idle() override { journal.push_back({"idle"}); }
    // Event has no field for the character, so it goes into the text: 'a' is logged as "keyDown
    // 97".
    VstInt32 onKeyDown(VstInt32 character, VstInt32 key, VstInt32 modifiers) override {
        journal.push_back({"keyDown " + std::to_string(character), key, modifiers});
        return 1;
    }
    VstInt32 onKeyUp(VstInt32 character, VstInt32 key, VstInt32 modifiers) override {
        journal.push_back({"keyUp " + std::to_string(character), key, modifiers});
        return 1;
    }

    ERect rect_{0, 0, 178, 720};

  private:
    bool opens_;
    bool* destroyed_;
};

// The effect is built as a member, before SetUp clears the journal, so callbacks made during
// construction do not show up. TearDown closes it through effClose, which deletes it; a test that
// closes the effect itself must put a new one in its place.
class AudioEffectTest : public ::testing::Test {
  protected:
    void SetUp() override { journal.clear(); }
    void TearDown() override { effect->dispatcher(effClose, 0, 0, nullptr, 0.0f); }

    // Goes through the function pointer in the C record, as a host does, rather than calling the
    // C++ method.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f) {
        AEffect* record = effect->getAeffect();
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }

    RampEffect* effect = new RampEffect(recordingHost);
    // Outlives the effect, which destroys its editor in TearDown.
    bool editorDestroyed = false;
};

// The state a host finds before it has sent anything: replacing is offered, double precision is
// not, and 44100 and 1024 stand in until the host gives its own rate and block size.
TEST_F(AudioEffectTest, RecordAfterConstruction) {
    const AEffect* record = effect->getAeffect();
    EXPECT_EQ(record->magic, kEffectMagic);
    EXPECT_EQ(record->numPrograms, 1);
    EXPECT_EQ(record->numParams, 3);
    EXPECT_EQ(record->flags, effFlagsCanReplacing);
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->initialDelay, 0);
    EXPECT_EQ(record->ioRatio, 1.0f);
    // The way back from the C record to the C++ object.
    EXPECT_EQ(record->object, effect);
    EXPECT_EQ(record->user, nullptr);
    EXPECT_NE(record->processReplacing, nullptr);
    EXPECT_EQ(record->processDoubleReplacing, nullptr);
    EXPECT_EQ(effect->getSampleRate(), 44100.0f);
    EXPECT_EQ(effect->getBlockSize(), 1024);
    EXPECT_TRUE(journal.empty());
}

TEST_F(AudioEffectTest, PropertiesReachTheRecord) {
    effect->setNumInputs(0);
    effect->setNumOutputs(6);
    effect->setUniqueID(0x54454D50);
    effect->isSynth();
    effect->canDoubleReplacing();
    // Fetched once: the later setters are expected to change this same record, not to make a new
    // one.
    const AEffect* record = effect->getAeffect();
    EXPECT_EQ(record->numInputs, 0);
    EXPECT_EQ(record->numOutputs, 6);
    EXPECT_EQ(record->uniqueID, 0x54454D50);
    // The flags add up, and the double precision function pointer is present exactly while its
    // flag is set.
    EXPECT_EQ(record->flags, effFlagsCanReplacing | effFlagsIsSynth | effFlagsCanDoubleReplacing);
    EXPECT_NE(record->processDoubleReplacing, nullptr);
    effect->canProcessReplacing(false);
    effect->canDoubleReplacing(false);
    // Taking two bits away must leave the synth bit alone.
    EXPECT_EQ(record->flags, effFlagsIsSynth);
    EXPECT_EQ(record->processDoubleReplacing, nullptr);
}

// Opcodes that are deprecated, beyond the table or negative must answer 0 just like known ones the
// base does not support, since a host may send any number.
TEST_F(AudioEffectTest, BaseAnswersOfTheDispatcher) {
    struct Case {
        const char* name;
        VstInt32 opcode;
        VstIntPtr answer;
    };
    char text[80] = "x";
    const Case cases[] = {
        {"open", effOpen, 0},
        {"program", effGetProgram, 0},
        {"automatable", effCanBeAutomated, 1},
        {"category without synth flag", effGetPlugCategory, kPlugCategUnknown},
        {"bypass", effSetBypass, 0},
        {"effect name", effGetEffectName, 0},
        {"can do", effCanDo, 0},
        {"tail", effGetTailSize, 0},
        {"vst version", effGetVstVersion, 2400},
        {"edit rect without editor", effEditGetRect, 0},
        {"edit open without editor", effEditOpen, 0},
        {"key without editor", effEditKeyDown, 0},
        {"deprecated vu", 9, 0},
        {"deprecated editor draw", 16, 0},
        {"deprecated identify", 22, 0},
        {"midi program names", 62, 0},
        {"process precision", effSetProcessPrecision, 0},
        {"beyond the table", 200, 0},
        {"negative", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each opcode gets value 1 and a usable buffer, so a 0 comes from the opcode itself and
        // not from a null pointer.
        EXPECT_EQ(dispatch(c.opcode, 0, 1, text), c.answer);
    }
    // The category follows the synth flag, so it changes without any override.
    effect->isSynth();
    EXPECT_EQ(dispatch(effGetPlugCategory), kPlugCategSynth);
}

// These opcodes read or write through the pointer, so a null one has to be caught before use and
// answered with 0.
TEST_F(AudioEffectTest, PointerOpcodesWithoutPointerAnswerZero) {
    for (VstInt32 opcode : {effGetProgramName, effSetProgramName, effGetParamName, effGetParamLabel,
                            effGetParamDisplay, effGetEffectName, effGetVendorString,
                            effGetProductString, effCanDo, effProcessEvents, effEditGetRect,
                            effGetProgramNameIndexed, effGetChunk, effString2Parameter}) {
        SCOPED_TRACE(opcode);
        EXPECT_EQ(dispatch(opcode, 0, 0, nullptr), 0);
    }
}

// The limit does not count the terminator: with a limit of 8, bytes 0 to 8 must be zero and byte 9
// must still hold the filler.
TEST_F(AudioEffectTest, BaseTextsAreEmptyAndBounded) {
    struct Case {
        VstInt32 opcode;
        int limit;
    };
    for (const Case c :
         {Case{effGetProgramName, kVstMaxProgNameLen}, Case{effGetParamName, kVstMaxParamStrLen},
          Case{effGetParamLabel, kVstMaxParamStrLen},
          Case{effGetParamDisplay, kVstMaxParamStrLen}}) {
        SCOPED_TRACE(c.opcode);
        char text[80];
        // A filler other than zero shows both which bytes were written and where the writing
        // stopped.
        std::fill(std::begin(text), std::end(text), '#');
        dispatch(c.opcode, 0, 0, text);
        EXPECT_TRUE(std::all_of(text, text + c.limit + 1, [](char ch) { return ch == 0; }));
        EXPECT_EQ(text[c.limit + 1], '#');
    }
}

TEST_F(AudioEffectTest, SampleRateAndBlockSizeFromTheHost) {
    // The rate travels in the float argument and the block size in the integer value; the combined
    // opcode below uses both at once.
    dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effSetBlockSize, 0, 256);
    EXPECT_EQ(effect->getSampleRate(), 48000.0f);
    EXPECT_EQ(effect->getBlockSize(), 256);
    dispatch(effSetBlockSizeAndSampleRate, 0, 64, nullptr, 96000.0f);
    EXPECT_EQ(effect->getSampleRate(), 96000.0f);
    EXPECT_EQ(effect->getBlockSize(), 64);
}

TEST_F(AudioEffectTest, FormattersUseTheCurrentSampleRate) {
    // Eight characters and the terminator; the long results below fill it exactly.
    char text[9];
    // Gives the period in samples: 44100 / 100 = 441.
    effect->Hz2string(100.0f, text, 8);
    EXPECT_STREQ(text, "441.0000");
    // Turns samples into milliseconds: 441 * 1000 / 44100 = 10. At 48000 the same count is 9.1875.
    effect->ms2string(441.0f, text, 8);
    EXPECT_STREQ(text, "10.00000");
    dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->Hz2string(100.0f, text, 8);
    EXPECT_STREQ(text, "480.0000");
    effect->ms2string(441.0f, text, 8);
    EXPECT_STREQ(text, "9.187500");
    // The argument is a linear level, and the logarithm of zero is shown as minus infinity.
    effect->dB2string(0.0f, text, 8);
    EXPECT_STREQ(text, "-oo");
    effect->int2string(-42, text, 8);
    EXPECT_STREQ(text, "-42");
    effect->float2string(0.5f, text, 8);
    EXPECT_STREQ(text, "0.500000");
}

// On, off and on again: each switch-on asks the host for MIDI, and the switch-off between them
// leaves no entry.
TEST_F(AudioEffectTest, ResumeAsksForMidiAndSuspendSendsNothing) {
    dispatch(effMainsChanged, 0, 1);
    dispatch(effMainsChanged, 0, 0);
    dispatch(effMainsChanged, 0, 1);
    const Event wantMidi{"host " + std::to_string(audioMasterWantMidi), 0, 1, 0.0f};
    EXPECT_EQ(journal, (std::vector<Event>{wantMidi, wantMidi}));
}

TEST_F(AudioEffectTest, CallbacksToTheHost) {
    effect->setParameterAutomated(2, 0.75f);
    effect->beginEdit(1);
    effect->endEdit(1);
    effect->masterIdle();
    // Also a callback, which is why the version request is the last entry expected in the journal.
    EXPECT_EQ(effect->getMasterVersion(), 2400);
    const auto host = [](VstInt32 opcode, VstInt32 index = 0, float opt = 0.0f) {
        return Event{"host " + std::to_string(opcode), index, 0, opt};
    };
    // The plug-in's own setParameter runs before the host hears of the change.
    EXPECT_EQ(journal, (std::vector<Event>{
                           {"setParameter", 2, 0, 0.75f},
                           host(audioMasterAutomate, 2, 0.75f),
                           host(audioMasterBeginEdit, 1),
                           host(audioMasterEndEdit, 1),
                           host(audioMasterIdle),
                           host(audioMasterVersion),
                       }));
}

TEST_F(AudioEffectTest, ProcessAddsWhatReplacingRendersAcrossChunks) {
    // Longer than the base's scratch, so the block is rendered in several pieces.
    constexpr VstInt32 kFrames = 2500;
    // Starting from 0.5 tells adding from overwriting: frame 10 must end as 10.5 on the left and
    // -9.5 on the right. These sums are exact in float, so they can be compared without tolerance.
    std::vector<float> left(kFrames, 0.5f), right(kFrames, 0.5f);
    float* outputs[] = {left.data(), right.data()};
    AEffect* record = effect->getAeffect();
    // RampEffect never reads its inputs, so none are given.
    record->process(record, nullptr, outputs, kFrames);
    for (VstInt32 i = 0; i < kFrames; ++i) {
        ASSERT_EQ(left[i], 0.5f + static_cast<float>(i)) << i;
        ASSERT_EQ(right[i], 0.5f - static_cast<float>(i)) << i;
    }
    // This call overwrites instead of adding. Its first frame is numbered 2500, which proves that
    // process() rendered exactly 2500 frames and none twice.
    record->processReplacing(record, nullptr, outputs, 2);
    EXPECT_EQ(left[0], static_cast<float>(kFrames));
    EXPECT_EQ(right[1], -static_cast<float>(kFrames + 1));
}

TEST_F(AudioEffectTest, ProgramRequestsOutOfRangeAreIgnored) {
    // With one program, 0 is the sole valid number, so 1 is the first beyond the end.
    for (VstIntPtr program : {VstIntPtr{1}, VstIntPtr{-1}, VstIntPtr{5}}) {
        dispatch(effSetProgram, 0, program);
        EXPECT_EQ(dispatch(effGetProgram), 0);
    }
}

TEST(AudioEffectLifetime, CloseDestroysTheObject) {
    bool destroyed = false;
    auto* effect = new RampEffect(recordingHost, &destroyed);
    AEffect* record = effect->getAeffect();
    // Neither effect nor record may be used after this call, and the test must not delete the
    // effect again.
    EXPECT_EQ(record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_TRUE(destroyed);
}

// With a null callback the calls still have to work: the version is 0 and beginEdit reports
// failure.
TEST(AudioEffectLifetime, WithoutHostCallbackNothingIsCalled) {
    bool destroyed = false;
    auto* effect = new RampEffect(nullptr, &destroyed);
    effect->setParameterAutomated(0, 1.0f);
    EXPECT_FALSE(effect->beginEdit(0));
    EXPECT_EQ(effect->getMasterVersion(), 0);
    effect->resume();
    delete effect;
    EXPECT_TRUE(destroyed);
}

TEST_F(AudioEffectTest, EditorOpcodesReachTheEditor) {
    // Creating the editor is enough to make the effect know it and raise the editor flag.
    auto* editor = new ScriptedEditor(effect, true, &editorDestroyed);
    EXPECT_EQ(effect->getEditor(), editor);
    EXPECT_EQ(effect->getAeffect()->flags & effFlagsHasEditor, effFlagsHasEditor);

    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect, &editor->rect_);
    // Just its address matters, as something to recognise in the journal.
    int parent = 0;
    EXPECT_EQ(dispatch(effEditOpen, 0, 0, &parent), 1);
    EXPECT_EQ(dispatch(effEditIdle), 0);
    // The character goes in the index, the key code in the value and the modifier bits in the
    // float. The editor's answer of 1 comes back, whereas idle and close answer 0.
    EXPECT_EQ(dispatch(effEditKeyDown, 'a', VKEY_LEFT, nullptr, MODIFIER_SHIFT), 1);
    EXPECT_EQ(dispatch(effEditKeyUp, 'a', VKEY_LEFT, nullptr, MODIFIER_SHIFT), 1);
    EXPECT_EQ(dispatch(effEditClose), 0);
    EXPECT_EQ(journal, (std::vector<Event>{
                           {"open", 0, reinterpret_cast<VstIntPtr>(&parent)},
                           {"idle"},
                           {"keyDown 97", VKEY_LEFT, MODIFIER_SHIFT},
                           {"keyUp 97", VKEY_LEFT, MODIFIER_SHIFT},
                           {"close"},
                       }));

    // The plug-in owns its editor: closing the plug-in destroys it.
    dispatch(effClose);
    EXPECT_TRUE(editorDestroyed);
    // The old effect is gone, and TearDown will close whatever this pointer holds.
    effect = new RampEffect(recordingHost);
}

// The host sends the modifier bits as a float; values no int holds must not reach the
// conversion (undefined behaviour, which the sanitizer build reports) and count as none.
TEST_F(AudioEffectTest, EditorKeysTakeAnyModifierValue) {
    // Not kept in a variable because the effect owns it and destroys it when TearDown closes the
    // effect.
    new ScriptedEditor(effect, true, &editorDestroyed);
    // 2147483648 is one more than the largest int, the nearest float out of range on that side.
    // Values in range lose their fraction, so 2.9 counts as 2.
    const struct {
        float opt;
        VstInt32 modifiers;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
        {-std::numeric_limits<float>::infinity(), 0},
        {1e30f, 0},
        {-1e30f, 0},
        {3e9f, 0},
        {2147483648.0f, 0},
        {static_cast<float>(MODIFIER_SHIFT | MODIFIER_CONTROL), MODIFIER_SHIFT | MODIFIER_CONTROL},
        {2.9f, 2},
    };
    for (const auto& c : cases) {
        // Starts each case with an empty journal, so the two expected entries are the whole of it.
        journal.clear();
        EXPECT_EQ(dispatch(effEditKeyDown, 'a', VKEY_UP, nullptr, c.opt), 1);
        EXPECT_EQ(dispatch(effEditKeyUp, 'a', VKEY_UP, nullptr, c.opt), 1);
        EXPECT_EQ(journal, (std::vector<Event>{{"keyDown 97", VKEY_UP, c.modifiers},
                                               {"keyUp 97", VKEY_UP, c.modifiers}}))
            << c.opt;
    }
}

TEST_F(AudioEffectTest, EditorThatFailsToOpenAnswersZero) {
    // The editor's false from open() must reach the host as 0.
    new ScriptedEditor(effect, false, &editorDestroyed);
    EXPECT_EQ(dispatch(effEditOpen, 0, 0, nullptr), 0);
}

TEST_F(AudioEffectTest, EditorDestroyedFirstUnregistersItself) {
    // The destructor has to clear the effect's pointer to the editor, or closing the effect in
    // TearDown would destroy the editor a second time.
    delete new ScriptedEditor(effect, true, &editorDestroyed);
    EXPECT_TRUE(editorDestroyed);
    EXPECT_EQ(effect->getEditor(), nullptr);
    // The flag goes with the editor, and the rectangle request is then answered as if there had
    // never been one.
    EXPECT_EQ(effect->getAeffect()->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 0);
}

}  // namespace
