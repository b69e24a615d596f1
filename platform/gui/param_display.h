// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// A cell that shows a value as text: its back colour fills the rectangle, a one-pixel frame
// in the frame colour surrounds it, and the text is drawn in the font colour, clipped to the
// cell. By default the text is the control's value printed with "%2.2f", centred.
#pragma once

#include "platform/gui/control.h"
#include "platform/gui/font.h"

class CBitmap;

// Style bits of a value cell.
enum CParamDisplayStyle : long {
    kNoTextStyle = 1 << 0,
    kNoFrame = 1 << 1,
};

class CParamDisplay : public CControl {
  public:
    explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, long style = 0);
    ~CParamDisplay() override;

    void setHoriAlign(CHoriTxtAlign align) { horiAlign_ = align; }
    CHoriTxtAlign getHoriAlign() const { return horiAlign_; }
    void setFont(const CFontDesc& font) { font_ = font; }
    void setFontColor(CColor color) { fontColor_ = color; }
    void setBackColor(CColor color) { backColor_ = color; }
    void setFrameColor(CColor color) { frameColor_ = color; }

    void draw(CDrawContext* context) override;

    // The text the cell shows now, at most size - 1 characters and a zero.
    virtual void getDisplayText(char* text, int size) const;

  protected:
    void drawText(CDrawContext* context, const char* text);

    CBitmap* background_;
    long style_;
    CHoriTxtAlign horiAlign_ = kCenterText;
    CFontDesc font_ = kNormalFontSmall;
    CColor fontColor_ = kWhiteCColor;
    CColor backColor_ = kBlackCColor;
    CColor frameColor_ = kBlackCColor;
};
