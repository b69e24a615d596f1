// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/render_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "tools/render/progress_bar.h"

namespace orvanta {

// Plays a MIDI sequence through an instrument in fixed-size blocks. Event times become frames
// once, before the loop; each pass then gathers the events due, runs the plug-in, interleaves its
// outputs, measures them and hands the same buffer to the sink. The measuring also zeroes samples
// that are not finite, so it has to come before the sink, which may change the buffer in place.
// The length computed here covers sequence and tail, with no lead-in added.
std::int64_t renderLength(const MidiSequence& sequence, int sampleRate, double tailSeconds) {
    return secondsToFrame(sequence.lengthSeconds, sampleRate) +
           secondsToFrame(tailSeconds, sampleRate);
}

bool renderSequence(host::Instrument& plugin, const MidiSequence& sequence,
                    std::int64_t totalFrames, RenderTargets targets, RenderOutcome& outcome,
                    std::string& error) {
    const int channels = plugin.numOutputs();
    // A block size of 0 would keep `position` from advancing, and the loop would never end.
    const int blockSize = std::max(plugin.blockSize(), 1);
    const double rate = plugin.sampleRate();

    std::vector<std::int64_t> eventFrames;
    eventFrames.reserve(sequence.events.size());
    for (const MidiEvent& event : sequence.events) {
        eventFrames.push_back(secondsToFrame(event.seconds, rate) + targets.leadInFrames);
    }

    std::vector<MidiMessage> messages;
    std::vector<float> interleaved(std::size_t(blockSize) * channels);
    std::size_t nextEvent = 0;
    outcome = RenderOutcome{};

    const auto started = std::chrono::steady_clock::now();
    for (std::int64_t position = 0; position < totalFrames; position += blockSize) {
        // Looked at once per block, so a stop takes effect at the next block boundary.
        if (targets.stopRequested.load(std::memory_order_relaxed)) {
            error = "interrupted";
            return false;
        }
        // The last block may be shorter: 1000 frames in blocks of 512 run as 512 and 488.
        const int frames =
            static_cast<int>(std::min<std::int64_t>(blockSize, totalFrames - position));
        messages.clear();
        // The cursor only moves forward, so events must be in time order. With blocks of 512, an
        // event at frame 700 waits through the first pass and goes out in the second with
        // deltaFrames 188.
        while (nextEvent < eventFrames.size() && eventFrames[nextEvent] < position + frames) {
            const MidiEvent& event = sequence.events[nextEvent];
            MidiMessage message;
            message.deltaFrames = static_cast<std::int32_t>(eventFrames[nextEvent] - position);
            message.status = event.status;
            message.data1 = event.data1;
            message.data2 = event.data2;
            messages.push_back(message);
            ++nextEvent;
        }
        plugin.process(messages, frames);

        for (int c = 0; c < channels; ++c) {
            const std::span<const float> out = plugin.output(c);
            for (int i = 0; i < frames; ++i) {
                // A channel shorter than the block is filled with silence; otherwise samples of
                // the previous block would sound again.
                interleaved[std::size_t(i) * channels + c] =
                    i < static_cast<int>(out.size()) ? out[i] : 0.0f;
            }
        }
        outcome.stats.add(interleaved.data(), frames, channels);
        if (!targets.sink.write(interleaved.data(), frames, error)) {
            return false;
        }
        // Raised only after the sink has taken the block, so after a failure it tells how many
        // frames were delivered.
        outcome.frames = position + frames;
        targets.progress.update(outcome.frames);
    }
    outcome.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    targets.progress.finish();
    return true;
}

}  // namespace orvanta
