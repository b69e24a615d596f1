// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// An X key event as the toolkit's key: the named keys by name, any other key as the character
// it types, and the Shift, Control and Alt (Mod1) keys held with it.
#pragma once

#include <X11/Xlib.h>

#include "platform/gui/gui_types.h"

namespace orvanta::gui {

KeyEvent keyEventOf(XKeyEvent& key);

}  // namespace orvanta::gui
