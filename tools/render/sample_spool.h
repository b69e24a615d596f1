// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A render kept for a second pass (--normalize) in a temporary file of 32-bit floats, so that
// memory stays small however long the render. The file has no name from the start: nothing is
// left behind, whatever ends the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/frame_sink.h"

namespace orvanta {

class SampleSpool : public FrameSink {
  public:
    explicit SampleSpool(int channels) : channels_(channels) {}
    ~SampleSpool() override;
    SampleSpool(const SampleSpool&) = delete;
    SampleSpool& operator=(const SampleSpool&) = delete;

    // In $TMPDIR, or /tmp.
    bool open(std::string& error);
    bool write(float* samples, int frames, std::string& error) override;
    // Hands every frame written, in order, to `sink`.
    bool replay(FrameSink& sink, std::string& error);

    const std::string& folder() const { return folder_; }

  private:
    int channels_;
    int fd_ = -1;
    std::string folder_;
    std::int64_t frames_ = 0;
};

}  // namespace orvanta
