// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "params/text_copy.h"

namespace orvanta {

// Copies up to n characters, then fills with zeros through dst[n]: with n = 8, "On" becomes two
// letters and seven zeros.
void copyText(char* dst, const char* src, int n) {
    if (n < 0) {
        return;
    }
    int i = 0;
    for (; i < n && src[i] != '\0'; ++i) {
        dst[i] = src[i];
    }
    for (; i <= n; ++i) {
        dst[i] = '\0';
    }
}

}  // namespace orvanta
