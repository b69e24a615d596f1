// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "params/text_copy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/params/text_buffer.h"

namespace orvanta {
namespace {

using test::TextBuffer;

struct CopyCase {
    const char* source;
    int n;
    const char* expected;
};

TEST(CopyText, CopiesAtMostNCharactersZeroFilledAndTerminated) {
    const CopyCase cases[] = {
        {"abc", 8, "abc"},
        {"", 8, ""},
        {"LFOfreq", 8, "LFOfreq"},
        {"exactly8", 8, "exactly8"},
        {"longer than eight", 8, "longer t"},
        {"default", 24, "default"},
        {"abc", 0, ""},
        {"abc", 2, "ab"},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " n=" + std::to_string(c.n));
        TextBuffer buffer;
        copyText(buffer.data(), c.source, c.n);
        EXPECT_EQ(buffer.text(), c.expected);
        EXPECT_TRUE(buffer.isBoundedCopy(c.n));
    }
}

TEST(CopyText, ReadsNoFurtherThanNFromUnterminatedSource) {
    // A fixed-size field filled to the last byte has no terminator; reading past it is a fault
    // the address sanitizer reports on this exactly-sized heap block.
    constexpr int kFieldSize = 8;
    auto field = std::make_unique<char[]>(kFieldSize);
    for (int i = 0; i < kFieldSize; ++i) {
        field[i] = static_cast<char>('A' + i);
    }
    TextBuffer buffer;
    copyText(buffer.data(), field.get(), kFieldSize);
    EXPECT_EQ(buffer.text(), "ABCDEFGH");
    EXPECT_TRUE(buffer.isBoundedCopy(kFieldSize));
}

TEST(CopyText, NegativeLengthWritesNothing) {
    TextBuffer buffer;
    copyText(buffer.data(), "abc", -1);
    EXPECT_TRUE(buffer.untouched());
}

}  // namespace
}  // namespace orvanta
