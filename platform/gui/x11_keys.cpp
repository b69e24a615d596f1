// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gui/x11_keys.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace orvanta::gui {
namespace {

// Turns an X key press into the toolkit's key: Xlib translates the event into a keysym and text,
// and this switch maps the keysym to a named key. Anything the switch does not list becomes Other,
// which is the sign for keyEventOf to use the typed character.
VirtualKey namedKey(KeySym sym) {
    switch (sym) {
        case XK_Left:
            return VirtualKey::Left;
        case XK_Right:
            return VirtualKey::Right;
        case XK_Up:
            return VirtualKey::Up;
        case XK_Down:
            return VirtualKey::Down;
        case XK_Home:
            return VirtualKey::Home;
        case XK_End:
            return VirtualKey::End;
        case XK_Return:
            return VirtualKey::Return;
        case XK_Escape:
            return VirtualKey::Escape;
        case XK_Tab:
            return VirtualKey::Tab;
        case XK_BackSpace:
            return VirtualKey::Back;
        case XK_space:
            return VirtualKey::Space;
        case XK_Page_Up:
            return VirtualKey::PageUp;
        case XK_Page_Down:
            return VirtualKey::PageDown;
        default:
            return VirtualKey::Other;
    }
}

}  // namespace

KeyEvent keyEventOf(XKeyEvent& key) {
    KeyEvent event;
    char text[8] = {};
    KeySym sym = 0;
    // The size passed leaves the last byte of the zeroed buffer alone, so text stays terminated.
    const int length = XLookupString(&key, text, sizeof text - 1, &sym, nullptr);
    event.virt = namedKey(sym);
    // Named keys carry no character, so Return is not also reported as a carriage return.
    if (event.virt == VirtualKey::Other && length == 1) {
        // Going through unsigned char makes byte 0xE9 give 233, not a negative number where char
        // is signed.
        event.character = static_cast<unsigned char>(text[0]);
    }
    if ((key.state & ShiftMask) != 0) {
        event.modifiers |= kShift;
    }
    if ((key.state & ControlMask) != 0) {
        event.modifiers |= kControl;
    }
    if ((key.state & Mod1Mask) != 0) {
        event.modifiers |= kAlt;
    }
    return event;
}

}  // namespace orvanta::gui
