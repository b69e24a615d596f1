// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Audio buffers for one block, laid out so that a plug-in's mistakes show: every output sample is
// preset to a marker that a plug-in cannot produce by computing, and guard samples around each
// channel's block keep the marker unless something writes outside the block.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/vst/vst_abi.h"

namespace orvanta::validate {

class BlockBuffers {
  public:
    static constexpr int kGuard = 64;

    // Room for blocks of up to maxFrames; the channel counts come from the plug-in's record.
    void configure(int inputs, int outputs, int maxFrames);
    // Presets the buffers for a block of frames: silent inputs, outputs at the marker, or at 0
    // for a plug-in that only accumulates.
    void prepare(int frames, bool accumulating);

    float** inputs() { return inputPointers_.data(); }
    float** outputs() { return outputPointers_.data(); }
    int numOutputs() const { return static_cast<int>(outputs_.size()); }
    int frames() const { return frames_; }
    int maxFrames() const { return maxFrames_; }
    std::span<const float> output(int channel) const;

    // Empty when every output sample of the block is written, finite and, when bound is above 0,
    // below bound in magnitude, and nothing around the block was touched; otherwise what is wrong.
    std::string inspect(float bound) const;

    enum class Fault { Clean, OutsideBlock, NotWritten, NonFinite, TooLoud };
    // What the last inspect found.
    Fault lastFault() const { return lastFault_; }

  private:
    static float marker();
    mutable Fault lastFault_ = Fault::Clean;
    int maxFrames_ = 0;
    int frames_ = 0;
    std::vector<std::vector<float>> inputs_;
    std::vector<std::vector<float>> outputs_;
    std::vector<float*> inputPointers_;
    std::vector<float*> outputPointers_;
};

// Runs processReplacing, or the accumulating process for a plug-in that has only that.
void processBlock(AEffect* effect, BlockBuffers& buffers, int frames);

}  // namespace orvanta::validate
