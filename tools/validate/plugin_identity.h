// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// What the validator learns about a plug-in file before checking it: its unique ID, whether it
// is an instrument and its name. Read in a child process of its own, like every check, so that a
// plug-in that crashes while it is created takes only that process with it.
#pragma once

#include <string>
#include <vector>

#include "platform/vst/vst_abi.h"
#include "tools/validate/check_runner.h"
#include "tools/validate/checks.h"

namespace orvanta::validate {

struct PluginIdentity {
    std::string path;
    VstInt32 uniqueId = 0;
    bool instrument = true;
    std::string name;
};

// The name of the check that reads the identity (hidden from reports).
inline constexpr const char* kIdentityCheck = "identity";

// The child's side: loads the plug-in, creates one instance and passes with the identity
// encoded in the note; fails with the reason when the plug-in cannot be loaded or created.
CheckOutcome readIdentity(const ValidateOptions& options);

// False when the outcome holds no identity.
bool decodeIdentity(const CheckOutcome& outcome, PluginIdentity& identity);

// The identity check over every file given at once: a unique ID of 0, or one two files share,
// fails naming the files; an ID that plug-in templates leave in place gets a warning.
CheckOutcome checkUniqueIds(const std::vector<PluginIdentity>& plugins);

// "Korvel.so": the file's name without its folder, for short messages.
std::string fileName(const std::string& path);

}  // namespace orvanta::validate
