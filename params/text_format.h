// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Value texts shown to the user beside a parameter's name. Each formatter writes its whole text,
// cut after maxLen characters, into a buffer of maxLen + 1 bytes (bounded copy, zero-filled).
#pragma once

namespace orvanta {

// Eight characters whenever the integer part fits: sign, integer digits, point, then as many
// fraction digits as fill the eight, truncated rather than rounded. "Huge!" when it does not fit.
void float2string(float value, char* text, int maxLen);
// 20 * log10(value) as decimal text; "-oo" for values of 0 or below.
void dB2string(float value, char* text, int maxLen);
// A period in samples shown as a frequency at sampleRate.
void Hz2string(float samples, char* text, int maxLen, float sampleRate);
// A length in samples shown in milliseconds at sampleRate.
void ms2string(float samples, char* text, int maxLen, float sampleRate);
// Decimal digits without leading zeros; "Huge!" when they need more than eight characters.
void int2string(int value, char* text, int maxLen);

}  // namespace orvanta
