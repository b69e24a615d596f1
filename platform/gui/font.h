// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Font descriptions. The face name is resolved by fontconfig, which maps "Arial" to a
// metric-compatible face (Liberation Sans on Debian).
#pragma once

enum CTxtFace { kNormalFace = 0, kBoldFace = 1 << 1, kItalicFace = 1 << 2 };

struct CFontDesc {
    const char* name;
    int size;   // character height in pixels
    int style;  // CTxtFace bits
};

inline constexpr CFontDesc kNormalFontSmall{"Arial", 11, kNormalFace};
