// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer entry: any bytes either parse into a well-formed sequence or give an error whose
// offset lies inside the input.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "tools/render/midi_file.h"

// Gives the fuzzer's bytes to parseMidiFile() and traps when the outcome breaks a rule, which the
// fuzzer reports as a crash. A refused input needs a message and an offset, and an accepted one is
// checked event by event against the one before it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvanta::MidiSequence sequence;
    orvanta::MidiReadError error;
    if (!orvanta::parseMidiFile({data, size}, sequence, error)) {
        // An offset equal to the size is allowed: an empty input fails at offset 0 with size 0.
        if (error.offset > size || error.message.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    double previousSeconds = 0.0;
    std::uint64_t previousTick = 0;
    for (const orvanta::MidiEvent& e : sequence.events) {
        const bool channelMessage = e.status >= 0x80 && e.status < 0xF0;
        const bool dataInRange = e.data1 < 0x80 && e.data2 < 0x80;
        // Equal ticks and times pass, as the notes of a chord share them.
        const bool ordered = e.tick >= previousTick && e.seconds >= previousSeconds;
        const bool timed = std::isfinite(e.seconds) && e.seconds <= sequence.lengthSeconds;
        if (!channelMessage || !dataInRange || !ordered || !timed || (e.size != 2 && e.size != 3)) {
            __builtin_trap();
        }
        previousSeconds = e.seconds;
        previousTick = e.tick;
        (void)orvanta::secondsToFrame(e.seconds, 192000.0);
    }
    return 0;
}
