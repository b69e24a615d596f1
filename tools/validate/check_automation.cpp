// Every parameter changed every block, from the audio thread and from a second thread at the same
// time, values outside 0..1 and non-finite ones included: the output stays finite, and once sane
// values return the instance plays like a fresh one.
#include <atomic>
#include <cmath>
#include <thread>

#include "tools/validate/checks.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/note_probe.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

constexpr int kBlock = 256;

// Changes random parameters to random values until told to stop.
class AutomationThread {
  public:
    AutomationThread(host::PluginInstance& instance, int numParams, Rng rng)
        : thread_([this, &instance, numParams, rng]() mutable {
              while (!stop_.load(std::memory_order_relaxed)) {
                  if (numParams > 0) {
                      instance.setParameter(randomInt(rng, 0, numParams - 1),
                                            randomParameterValue(rng, false));
                  }
                  std::this_thread::sleep_for(std::chrono::microseconds(50));
              }
          }) {}
    ~AutomationThread() { stop(); }

    void stop() {
        stop_.store(true, std::memory_order_relaxed);
        if (thread_.joinable()) {
            thread_.join();
        }
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

CheckOutcome checkAutomation(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    Rng rng = makeRng(options.seed, "automation");
    auto driver = Driver::create(library, error);
    auto fresh = driver ? Driver::create(library, error) : nullptr;
    if (fresh == nullptr) {
        return fail(error);
    }
    const int numParams = driver->numParams();
    // The sane values to return to: what the plug-in starts with.
    std::vector<float> sane(static_cast<std::size_t>(numParams));
    for (int i = 0; i < numParams; ++i) {
        const float value = driver->instance().getParameter(i);
        sane[static_cast<std::size_t>(i)] = std::isfinite(value) ? value : 0.5f;
    }

    const double seconds = options.quick ? 1.5 : 10.0;
    const int blocks = static_cast<int>(seconds * driver->sampleRate() / kBlock);
    NoteSource notes;
    std::string problem;
    {
        AutomationThread second(driver->instance(), numParams, makeRng(options.seed, "second"));
        for (int b = 0; b < blocks && problem.empty(); ++b) {
            for (int i = 0; i < numParams; ++i) {
                driver->instance().setParameter(i, randomParameterValue(rng, false));
            }
            driver->send(notes.nextBlock(rng, kBlock, 0.5));
            problem = driver->renderBlock(kBlock);
            if (!problem.empty()) {
                problem = "block " + std::to_string(b + 1) + " of random automation: " + problem;
            }
        }
    }
    if (!problem.empty()) {
        return fail(problem);
    }

    // Sane values again, every note released, and a note played as on a fresh instance.
    setParameters(*driver, sane);
    setParameters(*fresh, sane);
    driver->send(notes.releaseAll());
    const auto panic = panicMessages();
    driver->send(panic);
    NoteProbeTiming timing;
    const NoteLevels levels = probeNote(*driver, timing, problem);
    if (!problem.empty()) {
        return fail("after sane values returned: " + problem);
    }
    const NoteLevels reference = probeNote(*fresh, timing, problem);
    if (!problem.empty()) {
        return fail("a fresh instance: " + problem);
    }
    if (std::string difference = compareWithFresh(levels, reference); !difference.empty()) {
        return fail("after sane values returned, " + difference);
    }
    return pass();
}

}  // namespace orvanta::validate
