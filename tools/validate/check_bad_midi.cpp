// Event lists no sane host sends: random types, random status and data bytes, running-status
// garbage, frame offsets before and past the block, up to 4096 events, several lists before one
// block. Nothing may crash, the output stays finite, and a note afterwards plays and releases.
#include <array>

#include "tools/validate/checks.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/note_probe.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {

CheckOutcome checkBadMidi(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    Rng rng = makeRng(options.seed, "bad-midi");
    auto driver = Driver::create(library, error);
    auto fresh = driver ? Driver::create(library, error) : nullptr;
    if (fresh == nullptr) {
        return fail(error);
    }
    static constexpr std::array<int, 6> kBlockSizes = {0, 1, 7, 64, 512, 4096};
    std::array<GarbageEvents, 4> lists;
    const int rounds = options.quick ? 80 : 600;
    for (int round = 0; round < rounds; ++round) {
        const int frames = chance(rng, 0.5)
                               ? kBlockSizes[static_cast<std::size_t>(randomInt(rng, 0, 5))]
                               : randomInt(rng, 0, driver->maxBlock());
        const int calls = randomInt(rng, 1, static_cast<int>(lists.size()));
        for (int c = 0; c < calls; ++c) {
            GarbageEvents& list = lists[static_cast<std::size_t>(c)];
            list.generate(rng, frames);
            driver->sendEvents(list.get());
            // The list was valid only during the call: overwrite it, as a host reuses its memory.
            list.generate(rng, frames);
        }
        if (std::string problem = driver->renderBlock(frames); !problem.empty()) {
            return fail("round " + std::to_string(round + 1) + " (" + std::to_string(calls) +
                        " event lists, a block of " + std::to_string(frames) +
                        " frames): " + problem);
        }
    }

    const auto panic = panicMessages();
    driver->send(panic);
    NoteProbeTiming timing;
    std::string problem;
    const NoteLevels levels = probeNote(*driver, timing, problem);
    if (!problem.empty()) {
        return fail("after the bad MIDI: " + problem);
    }
    const NoteLevels reference = probeNote(*fresh, timing, problem);
    if (!problem.empty()) {
        return fail("a fresh instance: " + problem);
    }
    if (std::string difference = compareWithFresh(levels, reference); !difference.empty()) {
        return fail("after the bad MIDI, " + difference);
    }
    return pass();
}

}  // namespace orvanta::validate
