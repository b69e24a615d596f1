// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instrument/instrument.h"

namespace orvanta {

// Hands the table to the engine and relays the table's accepted changes to the outside listener;
// params_ must be declared before engine_, which is built on it.
Instrument::Instrument(float sampleRate, const ParamDesc (&rows)[kNumParams])
    : params_(rows), engine_(params_) {
    params_.setListener(this);
    engine_.resetEngine(sampleRate);
}

void Instrument::parameterChanged(int index, float normalizedValue) {
    if (changeListener_ != nullptr) {
        changeListener_->parameterChanged(index, normalizedValue);
    }
}

}  // namespace orvanta
