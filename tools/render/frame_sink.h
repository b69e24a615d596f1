// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Where rendered frames go, block by block: the files of the render, or a spool for a second
// pass.
#pragma once

#include <string>

namespace orvanta {

class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // `samples` holds `frames` interleaved frames, all finite; the sink may change them.
    virtual bool write(float* samples, int frames, std::string& error) = 0;
};

}  // namespace orvanta
