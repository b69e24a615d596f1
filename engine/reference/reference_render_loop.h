// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The plain render loop: every frame, every voice in slot order through the whole voice chain,
// one sine, tangent and filter step at a time. It is kept to check and to measure the shipped
// loop against, and is built into tests and benchmarks only.
#pragma once

#include "engine/render_loop.h"

namespace orvanta {

void referenceRenderLoop(EngineState& state, const ParamTable& params, RenderScratch& scratch,
                         float* left, float* right, int frames);

}  // namespace orvanta
