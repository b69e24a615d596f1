// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A note that takes over a slot whose release still sounds: its tone goes on from the waveform's
// value there (no click), and its attack rises to the same peak as on a silent slot, so notes
// played one after another never pile up in level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "params/param_ids.h"
#include "tests/engine/engine_rig.h"

namespace orvanta::test {
namespace {

constexpr int kRate = 44100;

float largestStep(const std::vector<float>& signal, int begin, int end) {
    float largest = 0.0f;
    for (int i = std::max(begin, 1); i < end; ++i) {
        largest = std::max(largest, std::fabs(signal[i] - signal[i - 1]));
    }
    return largest;
}

float peak(const std::vector<float>& signal) {
    float result = 0.0f;
    for (float s : signal) {
        result = std::max(result, std::fabs(s));
    }
    return result;
}

// A melody of one note at a time: each note-on reclaims slot 0 while its release sounds.
TEST(Reclaim, TheToneGoesOnWithoutAStep) {
    const int melody[] = {60, 64, 67, 72, 62, 57, 69, 65, 60};
    EngineRig rig;
    rig.usePureTone();
    rig.setReal(param::kAttack, 0.02f);
    rig.setReal(param::kRelease, 0.3f);
    std::vector<float> out;
    std::vector<int> reclaims;
    for (int note : melody) {
        if (!out.empty()) {
            ASSERT_GT(rig.engine.voice(0).ampLevel, 0.01f);
            reclaims.push_back(static_cast<int>(out.size()) + 37);
        }
        rig.noteOn(note, 100, 37);
        const std::vector<float> held = rig.render(kRate / 8);
        out.insert(out.end(), held.begin(), held.end());
        rig.noteOff(note);
        const std::vector<float> released = rig.render(kRate / 20);
        out.insert(out.end(), released.begin(), released.end());
    }
    ASSERT_EQ(kVoiceFree, rig.engine.voice(1).status) << "the melody used one slot only";
    const int tenMs = kRate / 100;
    for (int at : reclaims) {
        const float before = largestStep(out, at - tenMs, at);
        const float atReclaim = largestStep(out, at, at + 2);
        EXPECT_LE(atReclaim, 2.0f * before) << "reclaim at frame " << at;
    }
}

// 200 notes, each taking over the slot of the one before while it still sounds, peak where one
// note on a silent slot peaks.
TEST(Reclaim, LegatoNotesKeepTheirLevel) {
    const auto playNotes = [](int count, bool legato) {
        EngineRig rig;
        rig.usePureTone();
        rig.setReal(param::kAttack, 0.01f);
        rig.setReal(param::kDecay, 0.05f);
        rig.setReal(param::kRelease, 0.5f);
        float loudest = 0.0f;
        for (int n = 0; n < count; ++n) {
            const int note = 60 + (n * 5) % 12;
            rig.noteOn(note, 100);
            loudest = std::max(loudest, peak(rig.render(kRate / 10)));
            rig.noteOff(note);
            loudest = std::max(loudest, peak(rig.render(legato ? kRate / 100 : 2 * kRate)));
        }
        return loudest;
    };
    const float detached = playNotes(1, false);
    const float legato = playNotes(200, true);
    ASSERT_GT(detached, 0.1f * EngineRig::pureToneAmplitude());
    EXPECT_NEAR(legato, detached, 0.05f * detached);
}

// A note on a slot at level 0 starts exactly as before: attack from 0 to 1, tone at the phase
// of the time base.
TEST(Reclaim, ANoteOnASilentSlotStartsAsOnAFreshOne) {
    EngineRig used;
    EngineRig fresh;
    for (EngineRig* rig : {&used, &fresh}) {
        rig->usePureTone();
        rig->setReal(param::kRelease, 0.05f);
    }
    used.noteOn(64);
    used.render(kRate / 10);
    used.noteOff(64);
    used.render(2 * kRate);
    ASSERT_EQ(0.0f, used.engine.voice(0).ampLevel);
    fresh.render(kRate / 10 + 2 * kRate);
    used.noteOn(67);
    fresh.noteOn(67);
    EXPECT_EQ(used.render(kRate / 2), fresh.render(kRate / 2));
    EXPECT_EQ(0.0f, used.engine.voice(0).phaseOffset);
}

}  // namespace
}  // namespace orvanta::test
