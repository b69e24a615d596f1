// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/note_probe.h"

#include <algorithm>
#include <cmath>

namespace orvanta::validate {
namespace {

// Plays one fixed note through a Driver, measures RMS levels before, during and after it, and
// compares two such sets of levels. probeNote works through settle, note-on, hold, note-off and
// tail in that order and stops at the first render problem, leaving the levels it has not reached
// at 0. Each LevelMeter is a local that the Driver holds by raw pointer, so it has to be detached
// before its function returns. compareWithFresh sees the numbers alone, so problem has to be
// looked at first: the zeros of an aborted probe would pass for measured silence.
constexpr std::uint8_t kProbeNote = 60;
constexpr std::uint8_t kProbeVelocity = 100;
constexpr int kBlock = 512;

// Rounds to the nearest frame: 0.5 s at 44100 Hz gives 22050.
long framesOf(double seconds, float rate) {
    return std::lround(seconds * rate);
}

// Renders frames, metering only the last half second of them.
double renderMetered(Driver& driver, long frames, std::string& problem) {
    // A stretch shorter than half a second is metered whole. For 4 s at 48000 Hz, 168000 frames go
    // by unmetered and the last 24000 count.
    const long window = std::min(frames, framesOf(0.5, driver.sampleRate()));
    problem = driver.render(frames - window, kBlock);
    if (!problem.empty()) {
        return 0.0;
    }
    LevelMeter meter;
    driver.meter(&meter);
    problem = driver.render(window, kBlock);
    // Detached on the failure path too, since problem is only looked at by the caller and meter
    // dies here.
    driver.meter(nullptr);
    return meter.rms();
}

}  // namespace

NoteLevels probeNote(Driver& driver, const NoteProbeTiming& timing, std::string& problem) {
    const float rate = driver.sampleRate();
    NoteLevels levels;
    levels.before = renderMetered(driver, framesOf(timing.settleSeconds, rate), problem);
    if (!problem.empty()) {
        return levels;
    }
    const host::MidiMessage on = host::noteOn(kProbeNote, kProbeVelocity);
    driver.send({&on, 1});
    // Attached after the note-on is sent and kept for the whole hold, so the attack counts towards
    // the held level.
    LevelMeter meter;
    driver.meter(&meter);
    problem = driver.render(framesOf(timing.holdSeconds, rate), kBlock);
    driver.meter(nullptr);
    levels.held = meter.rms();
    if (!problem.empty()) {
        return levels;
    }
    const host::MidiMessage off = host::noteOff(kProbeNote);
    driver.send({&off, 1});
    levels.tail = renderMetered(driver, framesOf(timing.tailSeconds, rate), problem);
    return levels;
}

std::string compareWithFresh(const NoteLevels& levels, const NoteLevels& reference) {
    // Quiet enough to count as silence next to the note of a fresh instance.
    const double quiet = reference.held * 1e-3;
    // A factor of 4 in amplitude is about 12 dB. With a reference of 0.1, levels from 0.025 to 0.4
    // pass.
    if (levels.held < reference.held / 4.0) {
        return "a note plays at " + levelText(levels.held) + ", a fresh instance plays it at " +
               levelText(reference.held);
    }
    // The floor of 1e-6 (-120 dBFS) matters when the reference is silent: four times 0 is 0, and
    // the faintest residue would otherwise be reported.
    if (levels.held > reference.held * 4.0 && levels.held > 1e-6) {
        return "a note plays at " + levelText(levels.held) + ", a fresh instance plays it at " +
               levelText(reference.held);
    }
    // The larger limit wins, so a reference that is fully silent before the note still leaves room
    // up to quiet.
    if (levels.before > std::max(reference.before * 4.0, quiet) && levels.before > 1e-6) {
        return "it sounds at " + levelText(levels.before) +
               " with no note playing, a fresh instance at " + levelText(reference.before);
    }
    if (levels.tail > std::max(reference.tail * 4.0, quiet) && levels.tail > 1e-6) {
        return "a released note still sounds at " + levelText(levels.tail) +
               ", on a fresh instance at " + levelText(reference.tail);
    }
    return {};
}

}  // namespace orvanta::validate
