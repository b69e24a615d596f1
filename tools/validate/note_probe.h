// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether an instance still plays like a fresh one: a note is played on it and on a fresh
// instance given the same parameter values, and the levels before, during and after the note are
// compared. Used after abuse (bad values, bad MIDI) to see that the instance has recovered.
#pragma once

#include <string>

#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {

struct NoteLevels {
    double before = 0.0;  // the last half second before the note-on
    double held = 0.0;    // while the note is held
    double tail = 0.0;    // the last half second, seconds after the note-off
};

struct NoteProbeTiming {
    double settleSeconds = 4.0;
    double holdSeconds = 0.5;
    double tailSeconds = 3.0;
};

// Renders settleSeconds of silence, then a note-on, holdSeconds, a note-off and tailSeconds.
// problem receives what went wrong with a block, if anything did.
NoteLevels probeNote(Driver& driver, const NoteProbeTiming& timing, std::string& problem);

// Empty when levels match those of a fresh instance (reference) closely enough: the note within
// 12 dB, and no more sound before the note or after its release than the fresh one makes.
std::string compareWithFresh(const NoteLevels& levels, const NoteLevels& reference);

}  // namespace orvanta::validate
