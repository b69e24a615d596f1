// Indexes of the parameters the engine reads. Rows 0..3 name different parameters per variant.
#pragma once

namespace orvanta::param {

// Subtractive
constexpr int kNoise = 0;
constexpr int kTremolo = 1;
constexpr int kLfoFreq = 2;
constexpr int kVcfLfo = 3;
// Additive: the weights of harmonics 1 to 4
constexpr int kAmp1 = 0;
constexpr int kAmp2 = 1;
constexpr int kAmp3 = 2;
constexpr int kAmp4 = 3;
// Both
constexpr int kAttack = 4;
constexpr int kDecay = 5;
constexpr int kSustain = 6;
constexpr int kRelease = 7;
constexpr int kFilterBypass = 8;
constexpr int kFilterQuality = 9;
constexpr int kFilterAttack = 10;
constexpr int kFilterDecay = 11;
constexpr int kFilterSustain = 12;
constexpr int kFilterRelease = 13;
constexpr int kVolume = 14;

}  // namespace orvanta::param
