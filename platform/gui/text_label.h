// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A value cell that shows a text of its own instead of its value.
#pragma once

#include <string>

#include "platform/gui/param_display.h"

class CTextLabel : public CParamDisplay {
  public:
    explicit CTextLabel(const CRect& size, const char* text = nullptr,
                        CBitmap* background = nullptr, long style = 0);

    // Null clears the text. Only the user interface thread may call this.
    void setText(const char* text);
    const char* getText() const { return text_.c_str(); }

    void getDisplayText(char* text, int size) const override;
    void draw(CDrawContext* context) override;

  private:
    std::string text_;
};
