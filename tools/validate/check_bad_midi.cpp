// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Event lists no sane host sends: random types, random status and data bytes, running-status
// garbage, frame offsets before and past the block, up to 4096 events, several lists per block.
// Nothing may crash, the output stays finite, and a note afterwards plays and releases.
// When the check's process crashes, the round it was in is played again on fresh instances in
// processes of their own, halving its events until the one that crashes an instance alone is
// found, so that the report names the invalid event.
#include <array>
#include <charconv>
#include <cstdio>

#include "tools/validate/checks.h"
#include "tools/validate/midi_source.h"
#include "tools/validate/note_probe.h"
#include "tools/validate/plugin_driver.h"

namespace orvanta::validate {
namespace {

// RoundSource::next picks from these with the indices 0 to 5, so a change in their number must be
// made there too. Size 0 gives a block without frames.
constexpr std::array<int, 6> kBlockSizes = {0, 1, 7, 64, 512, 4096};
constexpr int kMaxLists = 4;
constexpr int kMaxBlock = 4096;
// Links two functions: checkBadMidi writes this prefix and the round number as its progress note,
// and explainBadMidiCrash parses the number back out of it.
constexpr const char* kRoundNote = "round ";
constexpr auto kReplayTimeout = std::chrono::seconds(60);

// Also the upper limit for the round number that explainBadMidiCrash accepts from a progress note.
int roundsFor(const ValidateOptions& options) {
    return options.quick ? 80 : 600;
}

// The rounds of random event lists, drawn from the check's generator in the check's order, so a
// replay can draw any round again without the plug-in.
class RoundSource {
  public:
    explicit RoundSource(std::uint64_t seed) : rng_(makeRng(seed, "bad-midi")) {}

    // Draws the next round's block size and number of lists.
    void next() {
        // The order of draws is part of the contract with drawRound: size, number of lists, then
        // the lists, which depend on the size. One draw added or moved here changes every later
        // round for the same seed.
        frames_ = chance(rng_, 0.5) ? kBlockSizes[static_cast<std::size_t>(randomInt(rng_, 0, 5))]
                                    : randomInt(rng_, 0, kMaxBlock);
        calls_ = randomInt(rng_, 1, kMaxLists);
    }
    int frames() const { return frames_; }
    int calls() const { return calls_; }
    // Fills one list of the round.
    void fill(GarbageEvents& list) { list.generate(rng_, frames_); }
    Rng& rng() { return rng_; }

  private:
    Rng rng_;
    int frames_ = 0;
    int calls_ = 0;
};

// Round `round` (from 1) drawn again: its lists as they were sent.
struct DrawnRound {
    int frames = 0;
    int calls = 0;
    // Only the first `calls` lists belong to the round; the others stay as constructed.
    std::array<GarbageEvents, kMaxLists> lists;
    int total() const {
        int count = 0;
        for (int c = 0; c < calls; ++c) {
            count += lists[static_cast<std::size_t>(c)].size();
        }
        return count;
    }
};

// The generator's state depends on every earlier draw, so round 5 can only be reached by drawing
// rounds 1 to 4 first. Each list is drawn twice, because checkBadMidi fills it once to send it and
// once more to overwrite it; leaving out the second draw would shift all that follows.
std::unique_ptr<DrawnRound> drawRound(std::uint64_t seed, int round) {
    auto drawn = std::make_unique<DrawnRound>();
    RoundSource source(seed);
    GarbageEvents overwritten;
    for (int r = 1; r <= round; ++r) {
        source.next();
        for (int c = 0; c < source.calls(); ++c) {
            // Lists of earlier rounds go to the scratch list. In the wanted round the first fill
            // is kept, and the second still goes to the scratch list so that it cannot replace it.
            source.fill(r == round ? drawn->lists[static_cast<std::size_t>(c)] : overwritten);
            source.fill(overwritten);
        }
    }
    drawn->frames = source.frames();
    drawn->calls = source.calls();
    return drawn;
}

// The cast to unsigned char prevents sign extension: where char is signed, the byte 0x90 would
// otherwise print as ffffff90 and be cut off by the small buffer.
std::string byteText(char byte) {
    char text[4];
    std::snprintf(text, sizeof text, "%02x",
                  static_cast<unsigned>(static_cast<unsigned char>(byte)));
    return text;
}

// What an event is, and what makes it invalid for a block of `frames`.
std::string describeEvent(const VstEvent& event, int frames) {
    std::string text;
    std::vector<std::string> faults;
    // Offsets run from 0 to frames - 1, so in a block of 64 frames 63 is valid and 64 is not. In a
    // block of 0 frames every offset counts as outside.
    if (event.deltaFrames < 0 || event.deltaFrames >= std::max(frames, 1) || frames == 0) {
        faults.push_back("deltaFrames " + std::to_string(event.deltaFrames) +
                         " outside the block of " + std::to_string(frames) + " frames");
    }
    if (event.type == kVstMidiType) {
        // The type field decides which structure the event really is, so the cast is made only
        // after testing it.
        const auto& midi = reinterpret_cast<const VstMidiEvent&>(event);
        const auto status = static_cast<unsigned char>(midi.midiData[0]);
        text = "MIDI " + byteText(midi.midiData[0]) + " " + byteText(midi.midiData[1]) + " " +
               byteText(midi.midiData[2]) + " at deltaFrames " + std::to_string(event.deltaFrames);
        if (status < 0x80) {
            faults.push_back("no status byte (a data byte comes first)");
        } else if (status >= 0xF0) {
            faults.push_back("a system message in a short MIDI event");
        } else {
            // Program change (Cn) and channel pressure (Dn) have one data byte, so the third byte
            // is ignored for them: C0 05 90 is no fault, while 90 3C 90 is.
            const bool oneDataByte = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0;
            if ((midi.midiData[1] & 0x80) != 0 ||
                (!oneDataByte && (midi.midiData[2] & 0x80) != 0)) {
                faults.push_back("a status byte without its data (data bytes with the status bit)");
            }
        }
    } else if (event.type == kVstSysExType) {
        const auto& sysex = reinterpret_cast<const VstMidiSysexEvent&>(event);
        text = "a system-exclusive event of " + std::to_string(sysex.dumpBytes) +
               " bytes at deltaFrames " + std::to_string(event.deltaFrames);
        // The size test must stay first: it keeps the dump from being read when dumpBytes is below
        // 2, where the first and last byte could not both exist.
        const bool framed =
            sysex.dumpBytes >= 2 && static_cast<unsigned char>(sysex.sysexDump[0]) == 0xF0 &&
            static_cast<unsigned char>(sysex.sysexDump[sysex.dumpBytes - 1]) == 0xF7;
        if (!framed) {
            faults.push_back("a dump not framed by F0 and F7");
        }
    } else {
        text = "an event of type " + std::to_string(event.type) + " at deltaFrames " +
               std::to_string(event.deltaFrames);
        faults.push_back("a type no VST 2.4 host sends");
    }
    if (faults.empty()) {
        return text + ", a valid event";
    }
    text += ": ";
    for (std::size_t i = 0; i < faults.size(); ++i) {
        text += (i == 0 ? "" : ", ") + faults[i];
    }
    return text;
}

// Events [begin, end) of a round, numbered across its lists; as text "ROUND:BEGIN:END".
struct EventRange {
    // Numbering runs on from list to list: after a first list of 3 events, event 4 of the round is
    // the second event of the second list. `end` is exclusive.
    int round = 0;
    int begin = 0;
    int end = 0;
};

std::string replayText(const EventRange& range) {
    return std::to_string(range.round) + ":" + std::to_string(range.begin) + ":" +
           std::to_string(range.end);
}

// Accepts "12:0:40" as events 0 to 39 of round 12. An empty range such as "12:5:5", a round below
// 1 or text after the last number is refused. On failure, `range` may already be partly
// overwritten.
bool parseReplay(const std::string& text, EventRange& range) {
    int* fields[] = {&range.round, &range.begin, &range.end};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        const auto parsed = std::from_chars(at, end, *fields[i]);
        if (parsed.ec != std::errc()) {
            return false;
        }
        at = parsed.ptr;
        if (i < 2) {
            if (at == end || *at != ':') {
                return false;
            }
            ++at;
        }
    }
    return at == end && range.round > 0 && range.begin >= 0 && range.begin < range.end;
}

// Whether the events [begin, end) of the round crash a fresh instance, in a process of its own.
bool replayCrashes(const ValidateOptions& options, const RunnerOptions& runner,
                   const EventRange& range) {
    ValidateOptions replay = options;
    replay.replay = replayText(range);
    RunnerOptions isolated = runner;
    // A replay gets the runner's own timeout or 60 seconds, whichever is shorter, since the
    // halving may start many of them.
    isolated.timeout = std::min<std::chrono::milliseconds>(runner.timeout, kReplayTimeout);
    // The range is passed both as a child argument and in the options that the check's body
    // captures.
    isolated.childArguments.insert(isolated.childArguments.begin(), {kReplayOption, replay.replay});
    const Check check{"bad-midi-replay", [replay] { return replayBadMidi(replay); }, {}};
    return runOneCheck(check, isolated).crashed;
}

}  // namespace

// Plays all rounds on one instance, so that damage can build up across them, then compares a probe
// note with the same note on an instance that saw none of the events.
CheckOutcome checkBadMidi(const ValidateOptions& options) {
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    if (library == nullptr) {
        return fail(error);
    }
    // Opened for the largest block a round can draw.
    auto driver = Driver::create(library, error, {44100.0f, kMaxBlock});
    auto fresh = driver ? Driver::create(library, error) : nullptr;
    if (fresh == nullptr) {
        return fail(error);
    }
    RoundSource source(options.seed);
    std::array<GarbageEvents, kMaxLists> lists;
    const int rounds = roundsFor(options);
    for (int round = 1; round <= rounds; ++round) {
        source.next();
        // Must be noted before any event is sent: if the process dies during the round, this note
        // is what tells explainBadMidiCrash which one to draw again.
        noteProgress(kRoundNote + std::to_string(round));
        for (int c = 0; c < source.calls(); ++c) {
            GarbageEvents& list = lists[static_cast<std::size_t>(c)];
            source.fill(list);
            driver->sendEvents(list.get());
            // The list was valid only during the call: overwrite it, as a host reuses its memory.
            source.fill(list);
        }
        if (std::string problem = driver->renderBlock(source.frames()); !problem.empty()) {
            return fail("round " + std::to_string(round) + " (" + std::to_string(source.calls()) +
                        " event lists, a block of " + std::to_string(source.frames()) +
                        " frames): " + problem);
        }
    }
    // Replaces the last round's note, so that a crash during the probe is not blamed on that
    // round. explainBadMidiCrash then just adds this text to the report.
    noteProgress("after the rounds");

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

// Runs in the child process started by replayCrashes. The answer is whether the process survives,
// so the text from renderBlock is dropped and reaching the end is a pass.
CheckOutcome replayBadMidi(const ValidateOptions& options) {
    EventRange range;
    if (!parseReplay(options.replay, range)) {
        return fail("no events to replay");
    }
    std::string error;
    auto library = loadPlugin(options.pluginPath, error);
    auto driver = library ? Driver::create(library, error, {44100.0f, kMaxBlock}) : nullptr;
    if (driver == nullptr) {
        return fail(error);
    }
    const auto drawn = drawRound(options.seed, range.round);
    // Number within the round of the current list's first event; it advances even when nothing
    // from the list is chosen.
    int first = 0;
    for (int c = 0; c < drawn->calls; ++c) {
        GarbageEvents& list = drawn->lists[static_cast<std::size_t>(c)];
        VstEvents* all = list.get();
        std::vector<VstEvent*> chosen;
        for (int i = 0; i < all->numEvents; ++i) {
            if (first + i >= range.begin && first + i < range.end) {
                chosen.push_back(all->events[i]);
            }
        }
        first += all->numEvents;
        if (chosen.empty()) {
            continue;
        }
        // VstEvents ends in an array declared with two slots but used with as many as numEvents
        // says. The storage is sized from that array's offset, with at least two slots so that the
        // declared structure always fits.
        std::vector<std::byte> storage(offsetof(VstEvents, events) +
                                       std::max<std::size_t>(chosen.size(), 2) * sizeof(VstEvent*));
        auto* subset = reinterpret_cast<VstEvents*>(storage.data());
        subset->numEvents = static_cast<VstInt32>(chosen.size());
        auto** slots = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
        std::copy(chosen.begin(), chosen.end(), slots);
        // The chosen events keep their original lists and order, one call for each list that has
        // any. They still belong to `drawn`, which has to outlive these calls.
        driver->sendEvents(subset);
    }
    driver->renderBlock(drawn->frames);
    return pass();
}

// Goes from the progress note to the round, draws it again from the seed, confirms that it crashes
// a fresh instance, then narrows it down. A note that names no valid round leaves the crash report
// as it was, or with the note added.
CheckOutcome explainBadMidiCrash(const ValidateOptions& options, const CheckOutcome& crashed,
                                 const std::string& lastNote, const RunnerOptions& runner) {
    if (lastNote.rfind(kRoundNote, 0) != 0) {
        return lastNote.empty() ? crashed : fail(crashed.text + " (" + lastNote + ")");
    }
    EventRange range;
    const std::string roundText = lastNote.substr(std::char_traits<char>::length(kRoundNote));
    if (std::from_chars(roundText.data(), roundText.data() + roundText.size(), range.round).ec !=
            std::errc() ||
        range.round < 1 || range.round > roundsFor(options)) {
        return crashed;
    }
    const auto drawn = drawRound(options.seed, range.round);
    const std::string where = crashed.text + " on invalid input: in round " +
                              std::to_string(range.round) + " (" + std::to_string(drawn->calls) +
                              " event lists, " + std::to_string(drawn->total()) +
                              " events, a block of " + std::to_string(drawn->frames) + " frames)";
    range.begin = 0;
    range.end = drawn->total();
    // Replaying the whole round first establishes what the halving relies on: the current range is
    // known to crash a fresh instance.
    if (range.end == 0 || !replayCrashes(options, runner, range)) {
        return fail(where + "; that round alone does not crash a fresh instance, so what the " +
                    "rounds before it left behind takes part");
    }
    // Halve the events while one half alone still crashes a fresh instance.
    while (range.end - range.begin > 1 && !stopRequested()) {
        // With events 0 to 9 the halves are [0, 5) and [5, 10). The second is tried only when the
        // first does not crash, so 1000 events take about ten steps of at most two processes each.
        const int middle = range.begin + (range.end - range.begin) / 2;
        if (replayCrashes(options, runner, {range.round, range.begin, middle})) {
            range.end = middle;
        } else if (replayCrashes(options, runner, {range.round, middle, range.end})) {
            range.begin = middle;
        } else {
            // Neither half crashes alone, so events from both are needed; the range stays at the
            // last one known to crash.
            break;
        }
    }
    // Reached with several events left when the halving broke off or a stop was requested.
    if (range.end - range.begin > 1) {
        return fail(where + "; events " + std::to_string(range.begin) + " to " +
                    std::to_string(range.end - 1) +
                    " of the round crash a fresh instance together");
    }
    // Turns the number within the round into a position within one list by taking off the size of
    // each list passed. With lists of 3 and 5 events, number 4 becomes index 1 of the second list,
    // reported as list 2 event 2.
    int index = range.begin;
    for (int c = 0; c < drawn->calls; ++c) {
        GarbageEvents& list = drawn->lists[static_cast<std::size_t>(c)];
        if (index < list.size()) {
            return fail(where + "; this event alone crashes a fresh instance: list " +
                        std::to_string(c + 1) + " event " + std::to_string(index + 1) + ", " +
                        describeEvent(*list.get()->events[index], drawn->frames));
        }
        index -= list.size();
    }
    return crashed;
}

}  // namespace orvanta::validate
