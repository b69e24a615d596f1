// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The output limiter: the ceiling holds on a hard step and on bursts of sine in blocks of any
// size, a signal below the ceiling passes bit for bit (delayed by the look-ahead), the gain moves
// in small steps only, and the work allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "formats/jack/output_limiter.h"
#include "tests/engine/allocation_counter.h"

namespace orvanta {
namespace {

constexpr float kRate = 48000.0f;

struct Limited {
    std::vector<float> left, right, gain;
};

// Runs `input` on both channels (the right one at half the level) through a fresh limiter in
// blocks of the sizes given, over and over; the gain is read after each frame.
Limited limit(const std::vector<float>& input, const std::vector<std::uint32_t>& blockSizes) {
    OutputLimiter limiter(kRate);
    Limited run;
    run.left = input;
    run.right.resize(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        run.right[i] = input[i] * 0.5f;
    }
    std::size_t done = 0;
    for (std::size_t b = 0; done < input.size(); ++b) {
        const std::uint32_t size = static_cast<std::uint32_t>(
            std::min<std::size_t>(blockSizes[b % blockSizes.size()], input.size() - done));
        // Frame by frame for the gain, in blocks otherwise: both must agree.
        if (b % 2 == 0) {
            for (std::uint32_t i = 0; i < size; ++i) {
                limiter.process(&run.left[done + i], &run.right[done + i], 1);
                run.gain.push_back(limiter.currentGain());
            }
        } else {
            limiter.process(&run.left[done], &run.right[done], size);
            run.gain.insert(run.gain.end(), size, limiter.currentGain());
        }
        done += size;
    }
    return run;
}

float peakOf(const std::vector<float>& x) {
    float peak = 0.0f;
    for (float v : x) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

std::vector<float> sineBursts(const std::vector<float>& levels, std::size_t burst,
                              std::size_t gap) {
    std::vector<float> x;
    for (float level : levels) {
        for (std::size_t i = 0; i < burst; ++i) {
            x.push_back(level *
                        std::sin(2.0f * 3.14159265f * 997.0f * static_cast<float>(i) / kRate));
        }
        x.insert(x.end(), gap, 0.0f);
    }
    return x;
}

// The largest change of the gain from one frame to the next, over frames read one at a time.
float largestGainStep(const Limited& run, const std::vector<std::uint32_t>& blockSizes) {
    float largest = 0.0f;
    std::size_t done = 0;
    for (std::size_t b = 0; done < run.gain.size(); ++b) {
        const std::size_t size =
            std::min<std::size_t>(blockSizes[b % blockSizes.size()], run.gain.size() - done);
        if (b % 2 == 0) {
            for (std::size_t i = done + 1; i < done + size; ++i) {
                largest = std::max(largest, std::fabs(run.gain[i] - run.gain[i - 1]));
            }
        }
        done += size;
    }
    return largest;
}

TEST(OutputLimiter, HoldsTheCeilingOnStepsAndBurstsWithoutAJumpOfTheGain) {
    const float ceiling = OutputLimiter::ceiling();
    EXPECT_NEAR(20.0f * std::log10(ceiling), -0.3f, 1e-4f);
    const std::uint32_t lookAhead = OutputLimiter(kRate).lookAheadFrames();
    EXPECT_EQ(lookAhead, 72u);  // 1.5 ms

    std::vector<float> step(4000, 0.0f);
    step.insert(step.end(), 8000, 4.0f);   // 0 to +12 dBFS from one frame to the next
    step.insert(step.end(), 8000, -0.5f);  // and back below the ceiling
    std::vector<float> alternating(6000);
    for (std::size_t i = 0; i < alternating.size(); ++i) {
        alternating[i] = (i % 2 == 0 ? 1.0f : -1.0f) * (i < 3000 ? 30.0f : 1.01f);
    }
    struct Case {
        const char* what;
        std::vector<float> input;
    };
    const Case cases[] = {
        {"hard step", step},
        {"sine bursts", sineBursts({0.5f, 2.0f, 8.0f, 1.2f, 0.99f, 16.0f}, 3000, 2500)},
        {"a burst right after another", sineBursts({3.0f, 6.0f, 1.5f}, 700, 10)},
        {"full-scale alternation", alternating},
    };
    const std::vector<std::vector<std::uint32_t>> blockings = {{64}, {1, 7, 300, 33}, {4096}};
    for (const Case& c : cases) {
        for (const auto& blocks : blockings) {
            SCOPED_TRACE(std::string(c.what) + ", first block " + std::to_string(blocks[0]));
            const Limited run = limit(c.input, blocks);
            EXPECT_LE(peakOf(run.left), ceiling);
            EXPECT_LE(peakOf(run.right), ceiling);
            // The gain ramps down over the look-ahead at most, and comes back slower still.
            EXPECT_LE(largestGainStep(run, blocks), 1.0f / static_cast<float>(lookAhead + 1));
        }
    }
    // The limiter holds the level at the ceiling, it does not just turn it down.
    const Limited steady = limit(sineBursts({4.0f}, 24000, 0), {256});
    EXPECT_GT(peakOf(std::vector<float>(steady.left.begin() + 12000, steady.left.end())),
              0.95f * ceiling);
}

TEST(OutputLimiter, BelowTheCeilingTheSignalPassesBitForBit) {
    const std::uint32_t lookAhead = OutputLimiter(kRate).lookAheadFrames();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> level(-0.96f, 0.96f);
    std::vector<float> quiet(20000);
    for (float& v : quiet) {
        v = level(random);
    }
    quiet.push_back(OutputLimiter::ceiling());  // at the ceiling is below it
    // A loud burst, then quiet again: once the gain is back, the signal is untouched again.
    std::vector<float> input = quiet;
    const std::vector<float> loud = sineBursts({5.0f}, 2000, 0);
    input.insert(input.end(), loud.begin(), loud.end());
    for (int i = 0; i < 4; ++i) {
        input.insert(input.end(), quiet.begin(), quiet.end());
    }
    const Limited run = limit(input, {128, 5, 1000});
    for (std::size_t i = lookAhead; i < quiet.size(); ++i) {
        ASSERT_EQ(run.left[i], input[i - lookAhead]) << i;
        ASSERT_EQ(run.right[i], input[i - lookAhead] * 0.5f) << i;
    }
    for (std::size_t i = 0; i < lookAhead; ++i) {
        ASSERT_EQ(run.left[i], 0.0f);
    }
    // The release takes its time (80 ms), and then the gain is exactly 1 again.
    const std::size_t back = quiet.size() + loud.size() + static_cast<std::size_t>(kRate);
    ASSERT_LT(back, input.size());
    for (std::size_t i = back; i < input.size(); ++i) {
        ASSERT_EQ(run.left[i], input[i - lookAhead]) << i;
    }
}

TEST(OutputLimiter, TellsTheSmallestGainAndTurnsNonFiniteInputIntoSilence) {
    OutputLimiter limiter(44100.0f);
    float left[512], right[512];
    for (int i = 0; i < 512; ++i) {
        left[i] = right[i] = 0.5f;
    }
    limiter.process(left, right, 512);
    EXPECT_EQ(limiter.takeSmallestGain(), 1.0f);
    left[100] = 2.0f;
    left[200] = std::numeric_limits<float>::quiet_NaN();
    right[300] = std::numeric_limits<float>::infinity();
    limiter.process(left, right, 512);
    limiter.process(left, right, 512);
    EXPECT_NEAR(limiter.takeSmallestGain(), OutputLimiter::ceiling() / 2.0f, 1e-6f);
    EXPECT_EQ(limiter.takeSmallestGain(), 1.0f);  // taken
    for (int i = 0; i < 512; ++i) {
        ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << i;
    }
}

TEST(OutputLimiter, LimitingAllocatesNothing) {
    OutputLimiter limiter(192000.0f);
    std::vector<float> left = sineBursts({3.0f, 0.2f}, 4000, 100);
    std::vector<float> right = left;
    const long before = test::gAllocations.load();
    limiter.process(left.data(), right.data(), static_cast<std::uint32_t>(left.size()));
    limiter.setSampleRate(8000.0f);
    limiter.process(left.data(), right.data(), static_cast<std::uint32_t>(left.size()));
    EXPECT_EQ(test::gAllocations.load(), before);
}

}  // namespace
}  // namespace orvanta
