// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/ui_scale.h"

#include <cerrno>
#include <cstdlib>

namespace orvanta::gui {

// Picks one scale from several sources, with 0 standing for "no answer" so that chooseScale moves
// on to the next; each answer it accepts has been clamped.
double clampScale(double scale) {
    if (!std::isfinite(scale)) {
        return kMinScale;
    }
    return std::clamp(scale, kMinScale, kMaxScale);
}

double parsePositiveNumber(const char* text) {
    if (text == nullptr || *text == 0) {
        return 0.0;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old value would reject good
    // text.
    errno = 0;
    const double value = std::strtod(text, &end);
    while (end != nullptr && (*end == ' ' || *end == '\t')) {
        ++end;
    }
    // Catches text without a number and leftovers: "1.5 " passes, "1.5x" gives 0.
    if (end == text || end == nullptr || *end != 0 || errno != 0 || !std::isfinite(value) ||
        value <= 0.0) {
        return 0.0;
    }
    return value;
}

double parseScale(const char* text) {
    const double value = parsePositiveNumber(text);
    // Zero must skip the clamp, which would raise it to 1 and hide the later sources.
    return value > 0.0 ? clampScale(value) : 0.0;
}

double environmentScale() {
    return parseScale(std::getenv("ORVANTA_UI_SCALE"));
}

double chooseScale(double hostScale, void* parentWindow) {
    if (const double fromEnvironment = environmentScale(); fromEnvironment > 0.0) {
        return fromEnvironment;
    }
    if (hostScale > 0.0 && std::isfinite(hostScale)) {
        return clampScale(hostScale);
    }
    if (const double fromSystem = windowSystemScale(parentWindow); fromSystem > 0.0) {
        return clampScale(fromSystem);
    }
    return kMinScale;
}

}  // namespace orvanta::gui
