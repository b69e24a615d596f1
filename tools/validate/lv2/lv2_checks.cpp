// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/lv2/lv2_checks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "host/lv2/lv2_instance.h"
#include "host/lv2/lv2_ui_host.h"
#include "tools/validate/host_window.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/random_source.h"
#include "tools/validate/rt_probe.h"

namespace orvanta::validate {
namespace {

using host::Lv2Instance;
using host::Lv2Port;
using host::RawMidiEvent;

// An output louder than this is a fault, not a loud patch.
constexpr float kBound = 1000.0f;

std::unique_ptr<Lv2Instance> open(const Lv2Options& options, float rate, int block,
                                  std::string& error) {
    return Lv2Instance::open(options.target, {rate, block}, error);
}

// Empty when every output sample of the last block is a finite number within the bound.
std::string inspect(const Lv2Instance& plugin, std::uint32_t frames) {
    for (int c = 0; c < plugin.numAudioOutputs(); ++c) {
        const std::span<const float> out = plugin.audioOutput(c);
        for (std::uint32_t i = 0; i < frames && i < out.size(); ++i) {
            if (!std::isfinite(out[i])) {
                return "output " + std::to_string(c) + " frame " + std::to_string(i) +
                       " is not a finite number";
            }
            if (std::fabs(out[i]) > kBound) {
                return "output " + std::to_string(c) + " frame " + std::to_string(i) + " is " +
                       std::to_string(out[i]);
            }
        }
    }
    return {};
}

// Plays blocks of random notes; the first problem, or empty.
std::string play(Lv2Instance& plugin, Rng& rng, NoteSource& notes, long frames, int block,
                 double eventsPerBlock = 1.0) {
    for (long done = 0; done < frames; done += block) {
        const int n = static_cast<int>(std::min<long>(block, frames - done));
        plugin.run(notes.nextBlock(rng, n, eventsPerBlock), static_cast<std::uint32_t>(n));
        const std::string problem = inspect(plugin, static_cast<std::uint32_t>(n));
        if (!problem.empty()) {
            return problem;
        }
    }
    return {};
}

// The indices are checked while the plug-in is opened (as every host here opens it); what an
// instrument needs beyond them is checked here.
CheckOutcome ports(const Lv2Options& options) {
    std::string error;
    auto plugin = open(options, 44100.0f, 512, error);
    if (plugin == nullptr) {
        return fail(error);
    }
    if (!plugin->isInstrument()) {
        return pass();
    }
    if (plugin->numAudioOutputs() == 0) {
        return fail("the instrument has no audio output port (lv2:OutputPort, lv2:AudioPort)");
    }
    if (!plugin->hasMidiInput()) {
        return fail(
            "the instrument has no MIDI input port (lv2:InputPort, atom:AtomPort supporting "
            "midi:MidiEvent)");
    }
    return pass();
}

CheckOutcome lifecycle(const Lv2Options& options) {
    Rng rng = makeRng(options.seed, "lv2-lifecycle");
    std::string error;
    const int rounds = options.quick ? 5 : 20;
    for (int round = 0; round < rounds; ++round) {
        noteProgress("round " + std::to_string(round));
        // Several instances alive at once, started and stopped in turn.
        std::vector<std::unique_ptr<Lv2Instance>> instances;
        for (int i = 0; i < 3; ++i) {
            instances.push_back(open(options, 44100.0f, 512, error));
            if (instances.back() == nullptr) {
                return fail("instance " + std::to_string(i) + " of round " + std::to_string(round) +
                            ": " + error);
            }
        }
        for (auto& instance : instances) {
            NoteSource notes;
            for (int again = 0; again < 2; ++again) {
                instance->activate();
                instance->run({}, 0);
                const std::string problem = play(*instance, rng, notes, 4096, 512, 2.0);
                if (!problem.empty()) {
                    return fail("round " + std::to_string(round) + ": " + problem);
                }
                instance->deactivate();
            }
        }
    }
    return pass();
}

CheckOutcome processing(const Lv2Options& options) {
    Rng rng = makeRng(options.seed, "lv2-processing");
    const float rates[] = {8000.0f,  22050.0f, 44100.0f,  48000.0f,
                           88200.0f, 96000.0f, 192000.0f, 44099.0f};
    const int blocks[] = {1, 7, 64, 333, 4096};
    std::string error;
    for (float rate : rates) {
        for (int block : blocks) {
            noteProgress(std::to_string(rate) + " Hz, blocks of " + std::to_string(block));
            auto plugin = open(options, rate, block, error);
            if (plugin == nullptr) {
                return fail(std::to_string(rate) + " Hz: " + error);
            }
            plugin->activate();
            NoteSource notes;
            const long frames = static_cast<long>(rate * (options.quick ? 0.25 : 1.0));
            // Blocks of the given size, then shorter ones, as hosts cut them at loop points.
            std::string problem = play(*plugin, rng, notes, frames, block, 2.0);
            if (problem.empty() && block > 1) {
                problem = play(*plugin, rng, notes, block * 3L, randomInt(rng, 1, block), 2.0);
            }
            if (!problem.empty()) {
                return fail(std::to_string(rate) + " Hz, blocks of " + std::to_string(block) +
                            ": " + problem);
            }
        }
    }
    return pass();
}

// A control port value a careless host sends: inside the range, far outside, not a number,
// infinite or denormal.
float oddValue(Rng& rng, const Lv2Port& port) {
    const float min = std::isnan(port.minimum) ? 0.0f : port.minimum;
    const float max = std::isnan(port.maximum) ? 1.0f : port.maximum;
    switch (randomInt(rng, 0, 7)) {
        case 0:
            return min - (max - min) * 10.0f;
        case 1:
            return max + (max - min) * 10.0f;
        case 2:
            return std::numeric_limits<float>::quiet_NaN();
        case 3:
            return std::numeric_limits<float>::infinity();
        case 4:
            return -std::numeric_limits<float>::infinity();
        case 5:
            return std::numeric_limits<float>::denorm_min();
        case 6:
            return randomUnit(rng) > 0.5f ? 1e30f : -1e30f;
        default:
            return Lv2Instance::portValueAt(port, randomUnit(rng));
    }
}

CheckOutcome automation(const Lv2Options& options) {
    Rng rng = makeRng(options.seed, "lv2-automation");
    std::string error;
    auto plugin = open(options, 44100.0f, 256, error);
    if (plugin == nullptr) {
        return fail(error);
    }
    plugin->activate();
    NoteSource notes;
    const int blocks = options.quick ? 800 : 4000;
    for (int b = 0; b < blocks; ++b) {
        for (int index : plugin->controlInputs()) {
            if (chance(rng, 0.3)) {
                const Lv2Port& port = plugin->ports()[index];
                plugin->setControlValue(port.index, oddValue(rng, port));
            }
        }
        // Now and then every port back in range: the instrument must recover.
        if (b % 50 == 49) {
            for (int index : plugin->controlInputs()) {
                const Lv2Port& port = plugin->ports()[index];
                plugin->setControlValue(port.index,
                                        Lv2Instance::portValueAt(port, randomUnit(rng)));
            }
        }
        plugin->run(notes.nextBlock(rng, 256, 1.0), 256);
        const std::string problem = inspect(*plugin, 256);
        if (!problem.empty()) {
            return fail("block " + std::to_string(b) + ": " + problem);
        }
    }
    return pass();
}

// Events with arbitrary bytes: empty ones, data bytes without status, long system-exclusive
// dumps, unknown status bytes, notes beyond 127, all at frames inside the block, in order.
std::vector<RawMidiEvent> garbage(Rng& rng, std::uint32_t frames) {
    std::vector<RawMidiEvent> events(static_cast<std::size_t>(randomInt(rng, 0, 64)));
    for (RawMidiEvent& event : events) {
        event.frame = static_cast<std::uint32_t>(randomInt(rng, 0, static_cast<int>(frames) - 1));
        const int size = chance(rng, 0.1) ? randomInt(rng, 4, 300) : randomInt(rng, 0, 3);
        for (int i = 0; i < size; ++i) {
            event.bytes.push_back(static_cast<std::uint8_t>(randomInt(rng, 0, 255)));
        }
        if (size > 3 && chance(rng, 0.5)) {
            event.bytes.front() = 0xF0;
            event.bytes.back() = 0xF7;
        }
    }
    std::sort(events.begin(), events.end(),
              [](const RawMidiEvent& a, const RawMidiEvent& b) { return a.frame < b.frame; });
    return events;
}

CheckOutcome badMidi(const Lv2Options& options) {
    Rng rng = makeRng(options.seed, "lv2-bad-midi");
    std::string error;
    auto plugin = open(options, 44100.0f, 512, error);
    if (plugin == nullptr) {
        return fail(error);
    }
    plugin->activate();
    const int blocks = options.quick ? 1000 : 5000;
    for (int b = 0; b < blocks; ++b) {
        const auto frames = static_cast<std::uint32_t>(randomInt(rng, 1, 512));
        plugin->prepareRaw(garbage(rng, frames), frames);
        plugin->runPrepared(frames);
        const std::string problem = inspect(*plugin, frames);
        if (!problem.empty()) {
            return fail("block " + std::to_string(b) + ": " + problem);
        }
    }
    // And it still plays afterwards.
    NoteSource notes;
    plugin->run(panicMessages(), 512);
    const std::string problem = play(*plugin, rng, notes, 44100, 512, 2.0);
    return problem.empty() ? pass() : fail("after the bad MIDI: " + problem);
}

CheckOutcome realtime(const Lv2Options& options) {
    const std::string unavailable = prepareRtProbe(nullptr);
    if (!unavailable.empty()) {
        return pass("skipped: " + unavailable);
    }
    Rng rng = makeRng(options.seed, "lv2-realtime");
    std::string error;
    auto plugin = open(options, 44100.0f, 256, error);
    if (plugin == nullptr) {
        return fail(error);
    }
    plugin->activate();
    NoteSource notes;
    RtCounts counts;
    const int blocks = options.quick ? 2000 : 10000;
    for (int b = 0; b < blocks; ++b) {
        for (int index : plugin->controlInputs()) {
            if (chance(rng, 0.1)) {
                const Lv2Port& port = plugin->ports()[index];
                plugin->setControlValue(port.index,
                                        Lv2Instance::portValueAt(port, randomUnit(rng)));
            }
        }
        plugin->prepare(notes.nextBlock(rng, 256, 0.5), 256);
        counts += watchCalls([&] { plugin->runPrepared(256); });
    }
    return counts.total() == 0 ? pass() : fail("run made " + describe(counts));
}

// No output sample of the long tail after the last note may be denormal, and run must not meet
// denormal operands: with them some CPUs take a hundred times as long.
CheckOutcome denormals(const Lv2Options& options) {
    Rng rng = makeRng(options.seed, "lv2-denormals");
    std::string error;
    auto plugin = open(options, 44100.0f, 512, error);
    if (plugin == nullptr) {
        return fail(error);
    }
    plugin->activate();
    NoteSource notes;
    std::string problem = play(*plugin, rng, notes, 44100, 512, 3.0);
    plugin->run(notes.releaseAll(), 512);
    const long tail = 44100L * (options.quick ? 10 : 30);
    for (long done = 0; done < tail && problem.empty(); done += 512) {
        plugin->run({}, 512);
        problem = inspect(*plugin, 512);
        for (int c = 0; c < plugin->numAudioOutputs() && problem.empty(); ++c) {
            for (float s : plugin->audioOutput(c)) {
                if (std::fpclassify(s) == FP_SUBNORMAL) {
                    problem = "a denormal output sample " + std::to_string(done / 44100.0) +
                              " s after the last note-off";
                    break;
                }
            }
        }
    }
    return problem.empty() ? pass() : fail(problem);
}

// The UI opened, idled and closed a few times while another thread runs audio, as in a host.
CheckOutcome ui(const Lv2Options& options) {
    std::string error;
    auto plugin = open(options, 44100.0f, 256, error);
    if (plugin == nullptr) {
        return fail(error);
    }
    bool hasX11Ui = false;
    for (const host::Lv2UiInfo& info : plugin->uis()) {
        hasX11Ui = hasX11Ui || info.type == LV2_UI__X11UI;
    }
    if (!hasX11Ui) {
        return pass("skipped: no X11 UI");
    }
    auto window = HostWindow::open(800, 600);
    if (window == nullptr) {
        return pass("skipped: no display");
    }
    plugin->activate();
    std::atomic<bool> stop{false};
    std::string audioProblem;
    std::thread audio([&] {
        Rng rng = makeRng(options.seed, "lv2-ui-audio");
        NoteSource notes;
        while (!stop.load() && audioProblem.empty()) {
            plugin->run(notes.nextBlock(rng, 256, 1.0), 256);
            audioProblem = inspect(*plugin, 256);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    Rng rng = makeRng(options.seed, "lv2-ui");
    std::string problem;
    for (int round = 0; round < (options.quick ? 3 : 10) && problem.empty(); ++round) {
        noteProgress("UI round " + std::to_string(round));
        auto shown = host::Lv2UiHost::open(*plugin, window->parentPointer(), error);
        if (shown == nullptr) {
            problem = "round " + std::to_string(round) + ": " + error;
            break;
        }
        for (int i = 0; i < 30; ++i) {
            const int index = plugin->controlInputs()[static_cast<std::size_t>(
                randomInt(rng, 0, static_cast<int>(plugin->controlInputs().size()) - 1))];
            shown->portEvent(static_cast<std::uint32_t>(index),
                             oddValue(rng, plugin->ports()[static_cast<std::size_t>(index)]));
            if (!shown->idle()) {
                break;
            }
            window->drainEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    stop = true;
    audio.join();
    if (!audioProblem.empty()) {
        return fail("audio while the UI was open: " + audioProblem);
    }
    return problem.empty() ? pass() : fail(problem);
}

}  // namespace

CheckOutcome lv2Identity(const Lv2Options& options, std::string& uri, std::string& name,
                         bool& instrument) {
    std::string error;
    host::Lv2OpenFailure failure = host::Lv2OpenFailure::None;
    auto plugin = Lv2Instance::open(options.target, {44100.0f, 512}, error, &failure);
    if (plugin == nullptr) {
        return fail(failure == host::Lv2OpenFailure::Ports ? kLv2PortFaultTag + error : error);
    }
    uri = plugin->uri();
    name = plugin->name();
    instrument = plugin->isInstrument();
    return pass();
}

std::vector<Check> lv2ValidationChecks(const Lv2Options& options) {
    return {
        {kLv2PortsCheck, [options] { return ports(options); }},
        {"lifecycle", [options] { return lifecycle(options); }},
        {"processing", [options] { return processing(options); }},
        {"automation", [options] { return automation(options); }},
        {"bad-midi", [options] { return badMidi(options); }},
        {"realtime", [options] { return realtime(options); }},
        {"denormals", [options] { return denormals(options); }},
        {"editor", [options] { return ui(options); }},
    };
}

}  // namespace orvanta::validate
