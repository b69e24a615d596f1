// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/view.h"

// Default input handlers for views that take no input: they ignore their arguments, change no
// state and answer false where an answer is due, so a derived view overrides just those it needs.
bool CView::onMouseDown(CPoint where, CButtonState buttons) {
    (void)where;
    (void)buttons;
    return false;
}

void CView::onMouseMoved(CPoint where, CButtonState buttons) {
    (void)where;
    (void)buttons;
}

void CView::onMouseUp(CPoint where, CButtonState buttons) {
    (void)where;
    (void)buttons;
}

bool CView::onWheel(CPoint where, float distance, CButtonState buttons) {
    (void)where;
    (void)distance;
    (void)buttons;
    return false;
}

bool CView::onKeyDown(const KeyEvent& key) {
    (void)key;
    // True here would claim a key that had no effect.
    return false;
}

bool CView::onKeyUp(const KeyEvent& key) {
    (void)key;
    return false;
}
