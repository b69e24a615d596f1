// The audio thread's calls must not touch the heap or take a lock: processReplacing,
// processEvents and setParameter are watched with the interposed allocation and lock functions.
#include "host/callback_hook.h"
#include "tools/validate/checks.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/plugin_driver.h"
#include "tools/validate/rt_probe.h"

namespace orvanta::validate {
namespace {

constexpr int kBlock = 256;

struct BlockPlan {
    host::EventList events;
    std::vector<std::pair<int, float>> changes;
};

std::string describeCall(const char* name, const RtCounts& counts) {
    return std::string(name) + " made " + describe(counts);
}

}  // namespace

CheckOutcome checkRealtime(const ValidateOptions& options) {
    // The host's answers to the plug-in's callbacks are the host's business, not the plug-in's.
    host::setCallbackHook(pauseForHostCall);
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    if (std::string reason = rtProbeUnavailableReason(); !reason.empty()) {
        return pass("skipped: " + reason);
    }
    Rng rng = makeRng(options.seed, "realtime");
    auto driver = Driver::create(library, error);
    if (driver == nullptr) {
        return fail(error);
    }
    const int numParams = driver->numParams();
    AEffect* effect = driver->effect();

    // Everything the host side needs is made before the watched calls.
    const int blocks = options.quick ? 400 : 4000;
    std::vector<BlockPlan> plans(static_cast<std::size_t>(blocks));
    NoteSource notes;
    for (BlockPlan& plan : plans) {
        const auto messages = notes.nextBlock(rng, kBlock, 0.5);
        plan.events.assign(messages);
        for (int i = 0; i < numParams; ++i) {
            if (chance(rng, 0.3)) {
                plan.changes.emplace_back(i, randomParameterValue(rng, true));
            }
        }
    }
    // A plug-in may set itself up on its first blocks; what counts is the steady state.
    for (int warm = 0; warm < 8; ++warm) {
        if (std::string problem = driver->renderBlock(kBlock); !problem.empty()) {
            return fail(problem);
        }
    }

    RtCounts inSetParameter;
    RtCounts inProcessEvents;
    RtCounts inProcessReplacing;
    BlockBuffers& buffers = driver->buffers();
    const bool replacing =
        (effect->flags & effFlagsCanReplacing) != 0 && effect->processReplacing != nullptr;
    for (BlockPlan& plan : plans) {
        for (const auto& [index, value] : plan.changes) {
            inSetParameter += watchCalls([&] { effect->setParameter(effect, index, value); });
        }
        VstEvents* events = plan.events.get();
        inProcessEvents +=
            watchCalls([&] { effect->dispatcher(effect, effProcessEvents, 0, 0, events, 0.0f); });
        buffers.prepare(kBlock, !replacing);
        inProcessReplacing += watchCalls([&] {
            if (replacing) {
                effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), kBlock);
            } else {
                effect->process(effect, buffers.inputs(), buffers.outputs(), kBlock);
            }
        });
    }

    std::string findings;
    const auto add = [&findings](const char* name, const RtCounts& counts) {
        if (counts.total() > 0) {
            findings += (findings.empty() ? "" : "; ") + describeCall(name, counts);
        }
    };
    add("processReplacing", inProcessReplacing);
    add("processEvents", inProcessEvents);
    add("setParameter", inSetParameter);
    if (!findings.empty()) {
        return fail("in " + std::to_string(blocks) + " blocks, " + findings);
    }
    return pass();
}

}  // namespace orvanta::validate
