// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The one way texts are handed to a host: bounded, zero-filled and always terminated.
#pragma once

namespace orvanta {

// Copies at most n characters of src into dst, zero-fills the rest of dst[0..n-1] and writes a
// zero at dst[n]; dst holds n + 1 bytes. src is read no further than its terminator or n bytes.
// A negative n writes nothing.
void copyText(char* dst, const char* src, int n);

}  // namespace orvanta
