// What a host does to save and reload a project without chunks: read every parameter with
// getParameter and later give the values to a new instance. The new instance must show the same
// texts and play the same MIDI the same way.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/validate/checks.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

constexpr int kBlock = 256;
// Values that went through the normalized form may move a real value by a rounding step, which
// must not be audible: the restored sound stays within -80 dB of the stored one's peak.
constexpr double kTolerance = 1e-4;

std::string valueText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

}  // namespace

CheckOutcome checkStoreRestore(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    Rng rng = makeRng(options.seed, "store-restore");
    auto stored = Driver::create(library, error);
    auto restored = stored ? Driver::create(library, error) : nullptr;
    if (restored == nullptr) {
        return fail(error);
    }
    const int numParams = stored->numParams();
    setParameters(*stored, randomSaneValues(rng, numParams));

    std::vector<float> saved(static_cast<std::size_t>(numParams));
    for (int i = 0; i < numParams; ++i) {
        const float value = stored->instance().getParameter(i);
        if (!std::isfinite(value)) {
            return fail("getParameter(" + std::to_string(i) + ") gives " + valueText(value));
        }
        saved[static_cast<std::size_t>(i)] = value;
    }
    setParameters(*restored, saved);
    for (int i = 0; i < numParams; ++i) {
        const std::string before = stored->instance().parameterDisplay(i);
        const std::string after = restored->instance().parameterDisplay(i);
        if (before != after) {
            return fail("parameter " + std::to_string(i) + " (" +
                        stored->instance().parameterName(i) + ") shows '" + after +
                        "' after restoring " + valueText(saved[static_cast<std::size_t>(i)]) +
                        ", '" + before + "' before");
        }
    }

    Recording first;
    Recording second;
    stored->record(&first);
    restored->record(&second);
    NoteSource notes(4);
    const int blocks = options.quick ? 100 : 400;
    for (int b = 0; b < blocks; ++b) {
        const auto messages = notes.nextBlock(rng, kBlock, b == 0 ? 2.0 : 0.3);
        for (Driver* driver : {stored.get(), restored.get()}) {
            driver->send(messages);
            if (std::string problem = driver->renderBlock(kBlock); !problem.empty()) {
                return fail(problem);
            }
        }
    }

    double peak = 0.0;
    double worst = 0.0;
    std::size_t worstChannel = 0;
    std::size_t worstFrame = 0;
    for (std::size_t c = 0; c < first.size(); ++c) {
        for (std::size_t i = 0; i < first[c].size(); ++i) {
            peak = std::max(peak, std::fabs(static_cast<double>(first[c][i])));
            const double difference = std::fabs(static_cast<double>(first[c][i]) - second[c][i]);
            if (difference > worst) {
                worst = difference;
                worstChannel = c;
                worstFrame = i;
            }
        }
    }
    if (worst > kTolerance * peak) {
        return fail("the restored instance plays differently: output " +
                    std::to_string(worstChannel) + " frame " + std::to_string(worstFrame) +
                    " differs by " + valueText(static_cast<float>(worst)) + " (peak " +
                    valueText(static_cast<float>(peak)) + ")");
    }
    return pass();
}

}  // namespace orvanta::validate
