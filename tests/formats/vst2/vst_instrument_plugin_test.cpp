// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "formats/vst2/vst_instrument_plugin.h"
#include "params/synth_variant.h"

namespace {

using orvanta::kNumParams;
using orvanta::ParamDesc;
using orvanta::ParamKind;

// Drives the plug-in class directly, linked into the test instead of loaded from a file, so that
// the engine and the parameter set can be inspected. PluginClass builds one plug-in on a changed
// parameter table and talks to it through the function pointers in its record, as a host would.
// What the plug-in sends back is collected on two sides: recordingHost appends its calls to
// hostCalls, and RecordingEditor notes the changes passed to the editor. The tests then compare
// these lists, the engine's counters and the displayed texts with expected values.
struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    float opt;
};
std::vector<HostCall> hostCalls;

VstIntPtr recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    hostCalls.push_back({opcode, index, opt});
    // Only the version request gets a real answer; the other opcodes are recorded and answered
    // with 0.
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// Records what the plug-in tells its editor.
struct EditorCall {
    VstInt32 index;
    float value;
    bool operator==(const EditorCall&) const = default;
};

class RecordingEditor : public AEffEditor {
  public:
    RecordingEditor(AudioEffect* effect, std::vector<EditorCall>& calls)
        : AEffEditor(effect), calls_(calls) {}
    void setParameter(VstInt32 index, float value) override { calls_.push_back({index, value}); }

  private:
    // This refers to the test's own vector, so the editor must not be told of changes once that
    // vector is gone.
    std::vector<EditorCall>& calls_;
};

// The shipped table with rows 0 and 1 turned into the kinds that show times through the
// sample rate, and row 2 made read-only.
struct TestTable {
    TestTable() {
        std::copy(std::begin(orvanta::kVariantParams), std::end(orvanta::kVariantParams), rows);
        for (ParamDesc& row : rows) {
            // Rows are picked by their index field, so the order of the shipped table does not
            // matter.
            if (row.index == 0) {
                row =
                    ParamDesc{0, 0.0f, 100.0f, 0.0f, 1000.0f, "period", "Hz", ParamKind::Hertz, 0};
            } else if (row.index == 1) {
                row = ParamDesc{
                    1, 0.0f, 441.0f, 0.0f, 1000.0f, "length", "ms", ParamKind::Milliseconds, 0};
            } else if (row.index == 2) {
                row.readOnly = 1;
            }
        }
    }
    ParamDesc rows[kNumParams];
};

class PluginClass : public ::testing::Test {
  protected:
    void SetUp() override { hostCalls.clear(); }
    // effClose also deletes the plug-in object, which is why the fixture has no delete of its own.
    // The pointer must be valid when a test ends and must not be used after this.
    void TearDown() override { dispatch(effClose); }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f) {
        AEffect* record = plugin->getAeffect();
        // The C functions receive the record itself as their first argument and find the C++
        // object through it.
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }
    void setParameter(VstInt32 index, float value) {
        AEffect* record = plugin->getAeffect();
        record->setParameter(record, index, value);
    }
    std::string display(VstInt32 index) {
        // Zeroed first, so an opcode that writes nothing reads as an empty text.
        char text[16] = {};
        dispatch(effGetParamDisplay, index, 0, text);
        return text;
    }
    void playNote(int note, int velocity, VstInt32 frames) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        // The size leaves out the two leading 4-byte fields, type and byteSize: 32 - 8 = 24.
        event.byteSize = sizeof(VstMidiEvent) - 8;
        // Status 0x90 is a note-on for the first channel. It does not fit a signed char, hence the
        // cast.
        event.midiData[0] = static_cast<char>(0x90);
        event.midiData[1] = static_cast<char>(note);
        event.midiData[2] = static_cast<char>(velocity);
        VstEvents events{};
        events.numEvents = 1;
        // A single event fits into the slots VstEvents declares, so no larger block has to be
        // allocated.
        events.events[0] = reinterpret_cast<VstEvent*>(&event);
        dispatch(effProcessEvents, 0, 0, &events);
        // Rendering before the return keeps the event and its list alive while the plug-in plays
        // the block.
        render(frames);
    }
    void render(VstInt32 frames) {
        left.assign(static_cast<std::size_t>(frames), 0.0f);
        right.assign(static_cast<std::size_t>(frames), 0.0f);
        float* outputs[] = {left.data(), right.data()};
        AEffect* record = plugin->getAeffect();
        record->processReplacing(record, nullptr, outputs, frames);
    }

    // Must stay above plugin: members are initialized in the order of declaration, and the plug-in
    // is built from these rows.
    TestTable table;
    CVSTTemplate* plugin = new CVSTTemplate(recordingHost, table.rows);
    std::vector<float> left, right;
};

TEST_F(PluginClass, ConstructionSetsTheRecordAndSendsNothing) {
    const AEffect* record = plugin->getAeffect();
    EXPECT_EQ(record->numPrograms, 1);
    EXPECT_EQ(record->numParams, 15);
    EXPECT_EQ(record->numInputs, 2);
    EXPECT_EQ(record->numOutputs, 2);
    // The variant is fixed when the test is built, so each build checks one of the two ids.
    EXPECT_EQ(record->uniqueID, orvanta::kSynthVariant == orvanta::SynthVariant::Subtractive
                                    ? 0x4F724B76
                                    : 0x4F724C64);
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsIsSynth);
    EXPECT_NE(plugin->getEditor(), nullptr);
    EXPECT_EQ(plugin->getSampleRate(), 44100.0f);
    // The engine has a usable rate from the start, before a host sends one.
    EXPECT_EQ(plugin->synthEngine().engineSampleRate(), 44100.0f);
    EXPECT_EQ(plugin->synthEngine().sampleCounter(), 0);
    EXPECT_TRUE(hostCalls.empty());
}

TEST_F(PluginClass, HostSampleRateReachesTheEngineCounts) {
    struct Case {
        float rate;
        float attackFrames;  // floor((0.5 + 0.00005) * rate), the default Attack
    };
    for (const Case c :
         {Case{44100.0f, 22052.0f}, Case{48000.0f, 24002.0f}, Case{96000.0f, 48004.0f}}) {
        SCOPED_TRACE(c.rate);
        dispatch(effSetSampleRate, 0, 0, nullptr, c.rate);
        dispatch(effMainsChanged, 0, 1);
        playNote(69, 127, 64);
        const orvanta::VoiceState& voice = plugin->synthEngine().voice(0);
        EXPECT_EQ(plugin->synthEngine().engineSampleRate(), c.rate);
        EXPECT_EQ(voice.status, orvanta::kVoiceHeld);
        // The attack has used up the 64 rendered frames. At 44100 Hz, 0.50005 * 44100 = 22052.2 is
        // cut to 22052, which leaves 21988.
        EXPECT_EQ(voice.ampAttackLeft, c.attackFrames - 64.0f);
        // The filter decay has not started counting yet, so its full length is still there.
        EXPECT_EQ(voice.filterDecayLeft, std::floor((0.5f + 0.00005f) * c.rate));
        dispatch(effMainsChanged, 0, 0);
        dispatch(effClose);
        // Closing has just deleted the old object. The new one serves the next rate, and the last
        // one is left for TearDown to close.
        plugin = new CVSTTemplate(recordingHost, table.rows);
    }
}

TEST_F(PluginClass, TimeTextsFollowTheHostSampleRate) {
    struct Case {
        float rate;
        const char* hertz;         // 100 samples as a frequency
        const char* milliseconds;  // 441 samples as a length
    };
    // At 44100 Hz, 44100 / 100 = 441 Hz and 441 / 44100 = 10 ms. At 48000 Hz the same counts give
    // 480 Hz and 9.1875 ms. Each text fills exactly eight characters.
    for (const Case c :
         {Case{44100.0f, "441.0000", "10.00000"}, Case{48000.0f, "480.0000", "9.187500"}}) {
        SCOPED_TRACE(c.rate);
        dispatch(effSetSampleRate, 0, 0, nullptr, c.rate);
        EXPECT_EQ(display(0), c.hertz);
        EXPECT_EQ(display(1), c.milliseconds);
    }
}

TEST_F(PluginClass, AcceptedChangesReachTheEditor) {
    std::vector<EditorCall> told;
    delete plugin->getEditor();  // the plug-in's own editor gives way to one that records
    // No pointer is kept here. The list can only fill if the base class constructor hands the new
    // editor to the plug-in.
    new RecordingEditor(plugin, told);
    EXPECT_EQ(plugin->getAeffect()->flags & effFlagsHasEditor, effFlagsHasEditor);

    setParameter(4, 0.5f);
    setParameter(4, 0.500001f);  // below the change threshold
    setParameter(4, 0.6f);
    setParameter(2, 0.9f);  // read-only
    // The indices 15 and -1 lie just outside 0 to 14 and must be dropped without a word to the
    // editor.
    setParameter(15, 0.3f);
    setParameter(-1, 0.3f);
    plugin->setParameterAutomated(5, 0.3f);
    // Three of the seven changes arrive: both clear steps of parameter 4 and the automated one.
    EXPECT_EQ(told, (std::vector<EditorCall>{{4, 0.5f}, {4, 0.6f}, {5, 0.3f}}));
    EXPECT_TRUE(plugin->parameters().isReadOnly(2));
    EXPECT_FALSE(plugin->parameters().isReadOnly(4));
    EXPECT_EQ(plugin->parameters().getRealValue(2), table.rows[2].defaultValue);

    // Only setParameterAutomated reports to the host. Changes that come in through the record are
    // the host's own and are not sent back.
    ASSERT_EQ(hostCalls.size(), 1u);
    EXPECT_EQ(hostCalls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(hostCalls[0].index, 5);
    EXPECT_EQ(hostCalls[0].opt, 0.3f);
}

TEST_F(PluginClass, ChangesWithoutEditorAreStillApplied) {
    setParameter(4, 1.0f);
    // 1.0 is the top of the 0 to 1 scale and stands for two seconds, the unit in which the
    // parameter set keeps the value.
    EXPECT_EQ(plugin->parameters().getRealValue(4), 2.0f);
    EXPECT_EQ(display(4), "2.000000");
}

TEST(PluginFactory, MakesIndependentObjects) {
    AudioEffect* first = createEffectInstance(recordingHost);
    AudioEffect* second = createEffectInstance(recordingHost);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->getAeffect(), second->getAeffect());
    // The record points back to its C++ object, which is how the C functions reach the right
    // instance.
    EXPECT_EQ(first->getAeffect()->object, first);
    first->getAeffect()->dispatcher(first->getAeffect(), effClose, 0, 0, nullptr, 0.0f);
    // The second object must still answer after the first has been deleted. Both are closed here
    // because this test has no fixture to do it.
    second->getAeffect()->dispatcher(second->getAeffect(), effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace
