// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/validate/block_buffers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "tools/validate/float_text.h"

namespace orvanta::validate {
namespace {

// Marks samples nobody has written. Checking for this exact bit pattern lets inspect tell an
// untouched sample from a NaN the plug-in computed, which it reports as NonFinite instead.
constexpr std::uint32_t kMarkerBits = 0x7FC0DEADu;  // a quiet NaN with our own payload

// Compares bits because a NaN is unequal to everything, itself included.
bool isMarker(float value) {
    return std::bit_cast<std::uint32_t>(value) == kMarkerBits;
}

}  // namespace

float BlockBuffers::marker() {
    return std::bit_cast<float>(kMarkerBits);
}

void BlockBuffers::configure(int inputs, int outputs, int maxFrames) {
    maxFrames_ = std::max(maxFrames, 0);
    // Each channel has a guard on both sides: 512 frames need 64 + 512 + 64 = 640 samples.
    const auto size = static_cast<std::size_t>(maxFrames_ + 2 * kGuard);
    inputs_.assign(static_cast<std::size_t>(std::max(inputs, 0)), std::vector<float>(size, 0.0f));
    outputs_.assign(static_cast<std::size_t>(std::max(outputs, 0)), std::vector<float>(size));
    inputPointers_.clear();
    outputPointers_.clear();
    // The pointers skip the front guard, so the plug-in's frame 0 is element 64. They point into
    // the vectors just assigned, so both lists must be rebuilt whenever the channels are.
    for (auto& channel : inputs_) {
        inputPointers_.push_back(channel.data() + kGuard);
    }
    for (auto& channel : outputs_) {
        outputPointers_.push_back(channel.data() + kGuard);
    }
    // Hosts never pass a null array, even to a plug-in without channels.
    inputPointers_.push_back(nullptr);
    // The extra entry keeps data() non-null with no channels. numOutputs() counts outputs_, so it
    // does not include this entry.
    outputPointers_.push_back(nullptr);
    frames_ = 0;
}

void BlockBuffers::prepare(int frames, bool accumulating) {
    // The count may be cut down here, so callers must read it back through frames(), as
    // processBlock does.
    frames_ = std::clamp(frames, 0, maxFrames_);
    for (auto& channel : inputs_) {
        std::fill(channel.begin() + kGuard, channel.begin() + kGuard + frames_, 0.0f);
    }
    for (auto& channel : outputs_) {
        // Fills the whole channel, not just the block, because the rear guard moves with the block
        // length. With 100 frames it is elements 164 to 227, inside the room a longer block would
        // use.
        std::fill(channel.begin(), channel.end(), marker());
        if (accumulating) {
            // An accumulating plug-in adds to what is there, and anything added to a NaN stays
            // NaN. Starting from 0 means that skipped samples cannot be noticed in this mode; the
            // guards still work.
            std::fill(channel.begin() + kGuard, channel.begin() + kGuard + frames_, 0.0f);
        }
    }
}

std::span<const float> BlockBuffers::output(int channel) const {
    return {outputs_[static_cast<std::size_t>(channel)].data() + kGuard,
            static_cast<std::size_t>(frames_)};
}

std::string BlockBuffers::inspect(float bound) const {
    lastFault_ = Fault::Clean;
    for (std::size_t c = 0; c < outputs_.size(); ++c) {
        const std::vector<float>& channel = outputs_[c];
        const std::string where = "output " + std::to_string(c);
        for (int i = 0; i < kGuard; ++i) {
            const auto before = static_cast<std::size_t>(i);
            const auto after = static_cast<std::size_t>(kGuard + frames_ + i);
            if (!isMarker(channel[before]) || !isMarker(channel[after])) {
                lastFault_ = Fault::OutsideBlock;
                return where + " was written outside its block of " + std::to_string(frames_) +
                       " frames";
            }
        }
        for (int i = 0; i < frames_; ++i) {
            const float value = channel[static_cast<std::size_t>(kGuard + i)];
            const std::string at =
                where + " frame " + std::to_string(i) + " of " + std::to_string(frames_);
            // Has to come before the finite test, since the marker is itself a NaN and would be
            // reported as NonFinite.
            if (isMarker(value)) {
                lastFault_ = Fault::NotWritten;
                return at + " was not written";
            }
            if (!std::isfinite(value)) {
                lastFault_ = Fault::NonFinite;
                return where + " frame " + std::to_string(i) + " is not a finite number (" +
                       floatText(value, kShortDigits) + ", in a block of " +
                       std::to_string(frames_) + ")";
            }
            // A bound of 0 or less turns the loudness test off; a value equal to the bound already
            // fails.
            if (bound > 0.0f && std::fabs(value) >= bound) {
                lastFault_ = Fault::TooLoud;
                return at + " is " + floatText(value, kShortDigits) + ", not below " +
                       floatText(bound, kShortDigits);
            }
        }
    }
    return {};
}

void processBlock(AEffect* effect, BlockBuffers& buffers, int frames) {
    const bool replacing =
        (effect->flags & effFlagsCanReplacing) != 0 && effect->processReplacing != nullptr;
    buffers.prepare(frames, !replacing);
    if (replacing) {
        effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), buffers.frames());
    } else if (effect->process != nullptr) {
        effect->process(effect, buffers.inputs(), buffers.outputs(), buffers.frames());
    }
}

}  // namespace orvanta::validate
