// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The texts and values a host reads back are the same on every platform: the same sweep of
// values through the Linux .so and, under Wine, through the Windows .dll gives the same digests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "params/param_ids.h"
#include "tests/formats/vst2/plugin_file.h"

namespace orvanta::test {
namespace {

constexpr int kSteps = 16384;  // values i / 16384, 0 and 1 included

// FNV-1a over each value's display text and the bits of getParameter's answer.
struct Digest {
    std::uint64_t value = 14695981039346656037ull;
    void add(const void* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            value = (value ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
        }
    }
};

// Digests of every parameter's sweep, one row per instrument, as both builds must give them.
constexpr std::uint64_t kExpected[2][15] = {
    {
        // Korvel
        0x6fc5c307441d471dull,
        0x6fc5c307441d471dull,
        0x7fb28905622fca4eull,
        0x6fc5c307441d471dull,
        0x2cea32d2be526d04ull,
        0x2cea32d2be526d04ull,
        0x8d0122770bb4a0e4ull,
        0x2cea32d2be526d04ull,
        0x6fc5c307441d471dull,
        0xd9bfe87873193f8bull,
        0x2cea32d2be526d04ull,
        0x2cea32d2be526d04ull,
        0x8d0122770bb4a0e4ull,
        0x2cea32d2be526d04ull,
        0xb56c8624f0e4598cull,
    },
    {
        // Lunder
        0xb56c8624f0e4598cull,
        0xb56c8624f0e4598cull,
        0xb56c8624f0e4598cull,
        0xb56c8624f0e4598cull,
        0x2cea32d2be526d04ull,
        0x2cea32d2be526d04ull,
        0x8d0122770bb4a0e4ull,
        0x2cea32d2be526d04ull,
        0x6fc5c307441d471dull,
        0x8f96db419416f366ull,
        0x08812da0d1f56f49ull,
        0x2cea32d2be526d04ull,
        0x8d0122770bb4a0e4ull,
        0x2cea32d2be526d04ull,
        0xb56c8624f0e4598cull,
    },
};

class DisplaySweep : public LoadedPlugin {};

TEST_P(DisplaySweep, TextsAndValuesMatchTheDigestsOfEveryBuild) {
    const std::size_t file = GetParam().uniqueId == kPluginFiles[0].uniqueId ? 0 : 1;
    for (int index = 0; index < 15; ++index) {
        Digest digest;
        for (int i = 0; i <= kSteps; ++i) {
            instance->setParameter(index, static_cast<float>(i) / kSteps);
            const std::string text = instance->parameterDisplay(index);
            const float value = instance->getParameter(index);
            digest.add(text.c_str(), text.size() + 1);
            digest.add(&value, sizeof value);
        }
        EXPECT_EQ(digest.value, kExpected[file][index]) << "parameter " << index;
    }
}

TEST_P(DisplaySweep, DecibelsAreTruncatedFromTheExactLogarithm) {
    // 20 log10(0.5625) = -4.9975494...
    instance->setParameter(param::kVolume, 0.5625f);
    EXPECT_EQ(instance->parameterDisplay(param::kVolume), "-4.99754");
}

INSTANTIATE_TEST_SUITE_P(Files, DisplaySweep, ::testing::ValuesIn(kPluginFiles), pluginFileName);

}  // namespace
}  // namespace orvanta::test
