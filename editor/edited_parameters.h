// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Everything the editor needs of the instrument it edits, whatever the plug-in format: each
// parameter's name, value and texts, which rows are read-only, and the three edit calls by
// which the user's changes reach the host.
#pragma once

#include <cstddef>

namespace orvanta {

class EditedParameters {
  public:
    // Sizes of the text buffers the editor passes, terminator included.
    static constexpr std::size_t kNameSize = 32;
    static constexpr std::size_t kDisplaySize = 18;
    static constexpr std::size_t kLabelSize = 9;

    // index is 0..kNumParams-1.
    virtual float value(int index) const = 0;  // normalized, 0..1
    virtual void name(int index, char* text) const = 0;
    virtual void display(int index, char* text) const = 0;
    virtual void label(int index, char* text) const = 0;
    virtual bool isReadOnly(int index) const = 0;

    // The user takes hold of a control, moves it (any number of times) and lets go.
    virtual void beginEdit(int index) = 0;
    virtual void performEdit(int index, float value) = 0;
    virtual void endEdit(int index) = 0;

    // Lets the host do its own idle work while a control holds the mouse.
    virtual void hostIdle() {}

  protected:
    ~EditedParameters() = default;
};

}  // namespace orvanta
