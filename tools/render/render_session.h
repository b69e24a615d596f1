// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The render loop: plays a MIDI sequence through a started plug-in instance block by block,
// with sample-accurate event offsets, into a WAV file and the analysis of its picture.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "host/instrument.h"
#include "tools/render/frame_sink.h"
#include "tools/render/midi_file.h"
#include "tools/render/signal_stats.h"

namespace orvanta {

class ProgressBar;

// Frames of a render: the sequence, then `tailSeconds` of release.
std::int64_t renderLength(const MidiSequence& sequence, int sampleRate, double tailSeconds);

struct RenderOutcome {
    std::int64_t frames = 0;
    double wallSeconds = 0.0;
    SignalStats stats;  // of the plug-in's output
};

struct RenderTargets {
    FrameSink& sink;
    ProgressBar& progress;
    const std::atomic<bool>& stopRequested;
    // Silent frames rendered before the sequence's first frame; every event moves by as many.
    std::int64_t leadInFrames = 0;
};

// Renders `totalFrames` frames of every output channel of `plugin` in blocks of its block
// size into `targets.sink`, with samples that are not finite set to 0. Fails with one line in
// `error` when writing fails or a stop is requested.
bool renderSequence(host::Instrument& plugin, const MidiSequence& sequence,
                    std::int64_t totalFrames, RenderTargets targets, RenderOutcome& outcome,
                    std::string& error);

}  // namespace orvanta
