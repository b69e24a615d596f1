// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Frees cairo's and fontconfig's caches when the test program ends, so that the leak checker
// reports only what our code failed to release.
#include <gtest/gtest.h>

#include "tools/render/render_plot.h"

namespace {

class ReleaseDrawingCaches : public ::testing::Environment {
  public:
    void TearDown() override { orvanta::releaseDrawingCaches(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ReleaseDrawingCaches);

}  // namespace
