// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer entry: any bytes either decode into a program that encodes back into a file that
// decodes the same, or give a one-line error.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "presets/fxp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvanta::FxpProgram program;
    std::string error;
    if (!orvanta::decodeFxp({data, size}, program, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) {
            __builtin_trap();
        }
        return 0;
    }
    const std::vector<std::uint8_t> encoded = orvanta::encodeFxp(program);
    orvanta::FxpProgram again;
    if (!orvanta::decodeFxp(encoded, again, error) || again.uniqueId != program.uniqueId ||
        again.version != program.version || again.name != program.name ||
        again.values.size() != program.values.size() ||
        (!program.values.empty() && std::memcmp(again.values.data(), program.values.data(),
                                                program.values.size() * sizeof(float)) != 0)) {
        __builtin_trap();
    }
    return 0;
}
