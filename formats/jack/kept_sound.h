// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound kept between runs: the parameter values at exit, in a VST program file (.fxp) under
// $XDG_STATE_HOME/orvanta/ (default ~/.local/state/orvanta/), written under a temporary name and
// renamed, so a run that dies while saving leaves the last good file. What is read back is
// checked through and through: a file that is not exactly ours is ignored.
#pragma once

#include <array>
#include <string>

#include "params/param_desc.h"

namespace orvanta {

struct KeptSound {
    std::string presetName;  // the factory sound it started from, or empty
    std::array<float, kNumParams> values{};
};

// The file for `program` ("korvel"), or empty when there is neither $XDG_STATE_HOME nor $HOME.
std::string keptSoundPath(const std::string& program);

// False with one line in `error`.
bool saveKeptSound(const std::string& path, const KeptSound& sound, std::string& error);

enum class KeptSoundRead { Absent, Loaded, Ignored };
// Ignored, with the reason in `error`, for anything but a regular file of this instrument's
// identity with its fifteen finite values in 0..1.
KeptSoundRead loadKeptSound(const std::string& path, KeptSound& sound, std::string& error);

}  // namespace orvanta
