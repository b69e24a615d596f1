// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// One instance of the instrument, free of any plug-in format: its parameter table and engine,
// MIDI handed over a batch at a time, and the parameter changes told to an editor. A format's
// adapter translates its host's calls into these and nothing else.
#pragma once

#include <cstdint>

#include "engine/midi_batch.h"
#include "engine/synth_engine.h"
#include "params/param_desc.h"
#include "params/param_table.h"
#include "params/variant_params.h"

namespace orvanta {

class Instrument final : private ParamChangeListener {
  public:
    // rows is the constant parameter table; tests pass tables of their own. Construction
    // announces no parameter value to anyone.
    explicit Instrument(float sampleRate, const ParamDesc (&rows)[kNumParams] = kVariantParams);

    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    ParamTable& parameters() { return params_; }
    const ParamTable& parameters() const { return params_; }
    const SynthEngine& engine() const { return engine_; }

    // Told of every accepted parameter change, whoever made it (null: no one).
    void setChangeListener(ParamChangeListener* listener) { changeListener_ = listener; }

    // A new start: no voice sounds on from before.
    void reset(float sampleRate) { engine_.resetEngine(sampleRate); }
    void setSampleRate(float sampleRate) { engine_.setSampleRate(sampleRate); }

    // Audio thread: the host's MIDI messages of the coming block, gathered on the stack and
    // handed to the engine a batch at a time; each takes effect at its own frame.
    MidiBatch midi() { return MidiBatch(engine_); }
    // Audio thread: renders `frames` frames into outputs[0] and outputs[1]. `endsBlock` false:
    // only the first part of the host's block, whose later messages keep their frames.
    void render(float** outputs, std::int32_t frames, bool endsBlock = true) {
        engine_.processReplacing(outputs, frames, endsBlock);
    }

  private:
    void parameterChanged(int index, float normalizedValue) override;

    ParamTable params_;
    SynthEngine engine_;
    ParamChangeListener* changeListener_ = nullptr;
};

}  // namespace orvanta
