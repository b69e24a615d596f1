// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instrument/block_splitter.h"

namespace orvanta {

// Performs the two steps process() alternates between: rendering up to a frame, then applying the
// change due there. With 100 frames done, frame 356 renders 256 more.
void BlockSplitter::renderUntil(std::uint32_t frame, bool endsBlock) {
    batch_.flush();
    float* outputs[2] = {left_ + renderedInBlock_, right_ + renderedInBlock_};
    instrument_.render(outputs, static_cast<std::int32_t>(frame - renderedInBlock_), endsBlock);
    renderedInBlock_ = frame;
}

void BlockSplitter::applySoundChange(const BlockMidi& message) {
    // process() passes on only program changes and mapped controllers, so whatever is not 0xC0 is
    // a controller.
    if ((message.bytes[0] & 0xF0) == 0xC0) {
        bank_.select(message.bytes[1] & 0x7F);
        return;
    }
    instrument_.parameters().setParameter(parameterOfController(message.bytes[1] & 0x7F),
                                          normalizedOfControllerValue(message.bytes[2]));
}

}  // namespace orvanta
