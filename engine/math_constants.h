// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The engine's single-precision pi; 2 pi is formed as pi x 2.
#pragma once

namespace orvanta {

constexpr float kPi = 3.14159274f;
constexpr float kTwoPi = kPi * 2.0f;

// 2 pi in double precision, for the few phases that must stay exact beyond single precision.
constexpr double kTwoPiPrecise = 6.283185307179586476925;

}  // namespace orvanta
