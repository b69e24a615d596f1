// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A plug-in's answer to a text call, asked for into a buffer far larger than the interface's
// limit and filled with a known pattern: every byte the plug-in writes, past the limit too,
// shows, and the validator's memory stays intact while it is measured.
#pragma once

#include <cstddef>
#include <string>

#include "host/vst_host.h"

namespace orvanta::validate {

struct TextCall {
    const char* name;  // "effGetParamDisplay"
    VstInt32 opcode;
    int limit;  // characters the interface allows, without the closing NUL
};

inline constexpr TextCall kParamNameCall = {"effGetParamName", effGetParamName, kVstMaxParamStrLen};
inline constexpr TextCall kParamLabelCall = {"effGetParamLabel", effGetParamLabel,
                                             kVstMaxParamStrLen};
inline constexpr TextCall kParamDisplayCall = {"effGetParamDisplay", effGetParamDisplay,
                                               kVstMaxParamStrLen};

struct GuardedText {
    std::string text;       // up to the first NUL, or all that was written
    std::size_t bytes = 0;  // bytes of the buffer the plug-in changed, counted from its start
};

// Calls the opcode twice, with the buffer filled with two different patterns, so that a byte
// written with the pattern's own value still shows once.
GuardedText askText(host::PluginInstance& instance, const TextCall& call, VstInt32 index = 0,
                    VstIntPtr value = 0);

// Empty when the answer fits the call's buffer of limit + 1 bytes; otherwise what it wrote,
// e.g. "effGetParamName for parameter 0 wrote 33 bytes into a buffer of 9 ('GainGain...')".
std::string overrunOf(const GuardedText& answer, const TextCall& call, const std::string& what);

}  // namespace orvanta::validate
