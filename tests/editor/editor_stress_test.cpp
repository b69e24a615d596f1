// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Parameter changes from other threads while the user interface thread opens, idles and closes
// the editor and an audio thread renders. Meant to run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "tests/editor/editor_harness.h"

namespace {

using orvanta::kNumParams;

TEST(EditorStress, ParameterChangesFromOtherThreadsWhileTheWindowComesAndGoes) {
    orvanta::test::EditorHarness harness;
    AEffect* effect = harness.effect();
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    constexpr int kSets = 100000;
    constexpr int kCycles = 100;
    std::atomic<int> cycles{0};
    std::atomic<bool> stopAudio{false};

    std::thread setter([&] {
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> index(0, kNumParams - 1);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        for (int i = 0; i < kSets; ++i) {
            // Spread the changes over all cycles of the window, a cycle's share at a time.
            while (i / (kSets / kCycles) > cycles.load()) {
                std::this_thread::yield();
            }
            effect->setParameter(effect, index(random), value(random));
        }
    });

    std::thread audio([&] {
        std::vector<float> left(256);
        std::vector<float> right(256);
        float* outputs[] = {left.data(), right.data()};
        float* inputs[] = {left.data(), right.data()};
        VstMidiEvent note{};
        note.type = kVstMidiType;
        note.byteSize = sizeof(VstMidiEvent);
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&note);
        for (int block = 0; !stopAudio.load(); ++block) {
            const bool on = block % 8 == 0;
            note.midiData[0] = static_cast<char>(on ? 0x90 : 0x80);
            note.midiData[1] = static_cast<char>(48 + block % 24);
            note.midiData[2] = 100;
            if (block % 4 == 0) {
                effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);
            }
            effect->processReplacing(effect, inputs, outputs, 256);
        }
    });

    // The user interface thread.
    while (cycles.load() < kCycles) {
        ASSERT_TRUE(harness.openOffscreen());
        for (int i = 0; i < 5; ++i) {
            harness.idle();
        }
        harness.close();
        harness.idle();
        cycles.fetch_add(1);
    }
    setter.join();
    stopAudio.store(true);
    audio.join();

    // With every change made, an open window and two idles show exactly the plug-in's values.
    ASSERT_TRUE(harness.openOffscreen());
    harness.idle();
    harness.idle();
    for (int i = 0; i < kNumParams; ++i) {
        EXPECT_EQ(harness.editor().getSlider(i)->getValue(), harness.plugin().getParameter(i)) << i;
    }
}

}  // namespace
