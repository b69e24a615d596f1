// Korvel: noise and tremolo switches, LFO rate, then the shared envelope, filter and volume rows.
#include "params/variant_params.h"

namespace orvanta {

// index, realValue, default, min, max, name, label, kind, readOnly
const ParamDesc kVariantParams[kNumParams] = {
    {0, 0.0f, 0.0f, 0.0f, 1.0f, "noise", "", ParamKind::Switch, 0},
    {1, 0.0f, 1.0f, 0.0f, 1.0f, "Tremolo", "", ParamKind::Switch, 0},
    {2, 0.0f, 1.0f, 0.6f, 16.0f, "LFOfreq", "Hz", ParamKind::Linear, 0},
    {3, 0.0f, 1.0f, 0.0f, 1.0f, "VCF-LFO", "", ParamKind::Switch, 0},
    {4, 0.0f, 0.5f, 0.0f, 2.0f, "Attack", "s", ParamKind::Linear, 0},
    {5, 0.0f, 0.5f, 0.0f, 2.0f, "Decay", "s", ParamKind::Linear, 0},
    {6, 0.0f, 0.5f, 0.01f, 1.0f, "Sustain", "dB", ParamKind::Decibel, 0},
    {7, 0.0f, 0.5f, 0.0f, 2.0f, "Release", "s", ParamKind::Linear, 0},
    {8, 0.0f, 1.0f, 0.0f, 1.0f, "fBypass", "", ParamKind::Switch, 0},
    {9, 0.0f, 0.1f, 0.1f, 2.0f, "fQual", "", ParamKind::Linear, 0},
    {10, 0.0f, 0.5f, 0.0f, 2.0f, "fAtt", "s", ParamKind::Linear, 0},
    {11, 0.0f, 0.5f, 0.0f, 2.0f, "fDec", "s", ParamKind::Linear, 0},
    {12, 0.0f, 0.5f, 0.01f, 1.0f, "fSus", "dB", ParamKind::Decibel, 0},
    {13, 0.0f, 0.5f, 0.0f, 2.0f, "fRel", "s", ParamKind::Linear, 0},
    {14, 0.0f, 1.0f, 0.0f, 1.0f, "Vol", "dB", ParamKind::Decibel, 0},
};

}  // namespace orvanta
