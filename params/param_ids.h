// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The parameters by index: the rows of every instrument's table, in the order hosts see them.
// Rows 0..3 name different parameters per instrument; the rows from kAttack on are shared.
#pragma once

namespace orvanta::param {

enum Id : int {
    // Korvel (Subtractive)
    kNoise = 0,
    kTremolo = 1,
    kLfoFreq = 2,
    kVcfLfo = 3,
    // Lunder (Additive): the weights of harmonics 1 to 4
    kAmp1 = 0,
    kAmp2 = 1,
    kAmp3 = 2,
    kAmp4 = 3,
    // Both
    kAttack = 4,
    kDecay = 5,
    kSustain = 6,
    kRelease = 7,
    kFilterBypass = 8,
    kFilterQuality = 9,
    kFilterAttack = 10,
    kFilterDecay = 11,
    kFilterSustain = 12,
    kFilterRelease = 13,
    kVolume = 14,
    kCount = 15,
};

}  // namespace orvanta::param
