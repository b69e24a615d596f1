// The audio path allocates nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/param_indexes.h"
#include "params/synth_variant.h"
#include "tests/engine/allocation_counter.h"
#include "tests/engine/engine_rig.h"

namespace orvanta::test {
namespace {

TEST(AudioPath, AllocatesNothing) {
    EngineRig rig;
    rig.setReal(param::kFilterBypass, 0);
    if constexpr (kSynthVariant == SynthVariant::Subtractive) {
        rig.setReal(param::kNoise, 1);
    }
    std::vector<TimedMessage> notes;
    for (int i = 0; i < 12; ++i) {
        notes.push_back({0x90, static_cast<std::uint8_t>(40 + i), 100, i * 7});
    }
    std::vector<TimedMessage> burst(1500, TimedMessage{0xB0, 7, 64, 3});
    burst.push_back({0xB0, 123, 0, 30});
    burst.push_back({0x80, 41, 0, 40});
    burst.push_back({0xB0, 120, 0, 50});
    const EventList noteList(notes);
    const EventList burstList(burst);
    std::vector<float> left(512), right(512);
    float* channels[2] = {left.data(), right.data()};

    const long before = gAllocations.load();
    rig.engine.processEvents(noteList.get());
    for (int block = 0; block < 20; ++block) {
        rig.engine.processReplacing(channels, 512);
    }
    rig.engine.processEvents(burstList.get());
    rig.engine.processReplacing(channels, 512);
    rig.engine.processReplacing(channels, 0);
    EXPECT_EQ(before, gAllocations.load());
    EXPECT_EQ(0.0f, rig.engine.voice(0).ampLevel);  // the burst did reach the engine
}

}  // namespace
}  // namespace orvanta::test
