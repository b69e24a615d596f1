// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// VST 2.4 program files (.fxp) of a plug-in without chunks: a name and one normalized value per
// parameter, every field big-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvanta {

struct FxpProgram {
    std::int32_t uniqueId = 0;
    std::int32_t version = 0;
    std::string name;  // at most 27 characters are kept
    std::vector<float> values;
};

std::vector<std::uint8_t> encodeFxp(const FxpProgram& program);
// False with one line in `error` for anything but a complete parameter program file.
bool decodeFxp(std::span<const std::uint8_t> bytes, FxpProgram& program, std::string& error);

bool writeFxpFile(const std::string& path, const FxpProgram& program, std::string& error);
bool readFxpFile(const std::string& path, FxpProgram& program, std::string& error);

}  // namespace orvanta
