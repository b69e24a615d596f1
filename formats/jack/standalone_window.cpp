// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formats/jack/standalone_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "editor/editor_layout.h"
#include "orvanta_instrument_info.h"
#include "platform/gui/x11_keys.h"

namespace orvanta {

// Holds an X connection and a top-level window with the editor in it and the preset bar in a child
// window below. create() only connects, open() builds the windows, and idle() must then be called
// regularly until it returns false. Each idle() handles pending X events first, then carries
// preset, parameter and limiter changes from the core to the editor and the bar. Edits go the
// other way, through the value and performEdit methods that the editor calls. The core given to
// open() must outlive that use.
std::unique_ptr<StandaloneWindow> StandaloneWindow::create(std::string& error) {
    std::unique_ptr<StandaloneWindow> window(new StandaloneWindow);
    window->display_ = XOpenDisplay(nullptr);
    if (window->display_ == nullptr) {
        const char* name = std::getenv("DISPLAY");
        // A null pointer must not be added to a string, so an unset DISPLAY shows as ''.
        error = std::string("cannot open the X display '") + (name != nullptr ? name : "") + "'";
        return nullptr;
    }
    return window;
}

StandaloneWindow::~StandaloneWindow() {
    // close() still uses the display, so the connection goes last.
    close();
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

// Takes down the contents before the window that holds them. The bar's child window needs no call
// of its own, since X destroys children with their parent. Calling it again does nothing, as each
// part is checked or cleared.
void StandaloneWindow::close() {
    bar_.close();
    if (editor_ != nullptr) {
        editor_->close();
        editor_.reset();
    }
    if (window_ != 0) {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
        window_ = 0;
    }
}

bool StandaloneWindow::open(InstrumentCore& core, const std::string& clientName, std::string& error,
                            double scale) {
    core_ = &core;
    clientName_ = clientName;
    EditedParameters& contract = *this;
    editor_ = std::make_unique<CEditor>(contract);
    // A scale of 0 means none was asked for, and chooseScale() decides. The sizes below are read
    // only after this, because they depend on the scale: the bar's 24 units take 48 pixels at
    // scale 2.
    editor_->setScale(scale > 0.0 ? scale : gui::chooseScale(0.0, nullptr));
    const auto width = static_cast<unsigned>(editor_->width());
    const auto editorHeight = static_cast<unsigned>(editor_->height());
    const auto barHeight =
        static_cast<unsigned>(gui::toDevice(PresetBar::kHeight, editor_->scale()));
    const unsigned height = editorHeight + barHeight;
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, width, height, 0,
                                  BlackPixel(display_, screen), BlackPixel(display_, screen));
    // The editor has one size: the window manager is asked not to offer another.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = static_cast<int>(width);
    hints->min_height = hints->max_height = static_cast<int>(height);
    XSetWMNormalHints(display_, window_, hints);
    XFree(hints);
    XClassHint* classHint = XAllocClassHint();
    // Xlib takes non-const pointers here, so both names live in local strings until
    // XSetClassHint() has used them.
    std::string resourceName = kInstrumentInfo.name;
    for (char& c : resourceName) {
        c = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
    std::string className = kInstrumentInfo.name;
    classHint->res_name = resourceName.data();
    classHint->res_class = className.data();
    XSetClassHint(display_, window_, classHint);
    XFree(classHint);
    wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    // With this protocol announced, the window manager's close button sends a message that
    // handleEvent() turns into closed_, instead of the connection being cut.
    XSetWMProtocols(display_, window_, &deleteWindow_, 1);
    XSelectInput(display_, window_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    // The title is set before the window is mapped. The bar is not open yet and ignores its name,
    // which is why showTitle() is called again at the end.
    showTitle();
    XMapWindow(display_, window_);
    XSync(display_, False);
    barWindow_ =
        XCreateSimpleWindow(display_, window_, 0, static_cast<int>(editorHeight), width, barHeight,
                            0, BlackPixel(display_, screen), BlackPixel(display_, screen));
    XMapWindow(display_, barWindow_);
    // Once this returns the server has processed the requests, so both windows exist before the
    // editor and the bar put their own into them.
    XSync(display_, False);
    // If either fails, close() removes whatever was built. The bar takes the unscaled width and
    // the scale separately.
    if (!editor_->open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_))) ||
        !bar_.open(
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(barWindow_)), layout::kWindowWidth,
            [this](int step) { stepPreset(step); }, editor_->scale())) {
        error = "the editor window could not be built";
        close();
        return false;
    }
    showTitle();
    return true;
}

void StandaloneWindow::showTitle() {
    const int preset = core_->currentPreset();
    std::string title = kInstrumentInfo.name;
    if (preset >= 0) {
        title += " - " + core_->bank().presets[static_cast<std::size_t>(preset)].name;
    }
    // The client name is added only when it differs from the instrument's, giving "Instrument -
    // Sound (client)".
    if (clientName_ != kInstrumentInfo.name) {
        title += " (" + clientName_ + ")";
    }
    if (preset >= 0) {
        bar_.showName(core_->bank().presets[static_cast<std::size_t>(preset)].name);
    }
    XStoreName(display_, window_, title.c_str());
    // XStoreName() sets the older title property; _NET_WM_NAME carries the same text marked as
    // UTF-8 for window managers that read it.
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XFlush(display_);
}

bool StandaloneWindow::idle() {
    if (closed_) {
        return false;
    }
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        handleEvent(event);
        // Checked after each event, since the window may be gone and the remaining events must not
        // be handled.
        if (closed_) {
            close();
            return false;
        }
    }
    // Covers every preset change the core reports, including those from stepPreset(), which
    // therefore does not touch the title itself.
    if (core_->takePresetChanged()) {
        showTitle();
    }
    // Each set bit is a parameter index, and changed & (changed - 1) clears the lowest one: binary
    // 10100 visits 2, then 4. The loop condition keeps zero away from __builtin_ctz, where the
    // result is undefined.
    for (std::uint32_t changed = core_->takeChangedParameters(); changed != 0;
         changed &= changed - 1) {
        const int index = __builtin_ctz(changed);
        editor_->setParameter(index, core_->lastValue(index));
    }
    showLimiter();
    editor_->idle();
    bar_.idle();
    return true;
}

void StandaloneWindow::showLimiter() {
    if (!core_->limiterOn()) {
        bar_.showLimiter(PresetBar::Limiter::Off, 0.0f);
        return;
    }
    // Lit for a while after it acted, so that a short peak is seen too.
    constexpr auto kHold = std::chrono::milliseconds(600);
    const auto now = std::chrono::steady_clock::now();
    // Taking the gain resets it to 1, so a second reader would steal peaks from this display.
    const float gain = core_->takeSmallestLimiterGain();
    if (gain < 1.0f) {
        // Within the hold the lowest gain stays: 0.8 followed 200 ms later by 0.9 still shows -1.9
        // dB, and the hold starts over. After the hold the new gain replaces the old.
        limiterGain_ = now - limiterActed_ > kHold ? gain : std::min(limiterGain_, gain);
        limiterActed_ = now;
    }
    if (now - limiterActed_ <= kHold && limiterGain_ < 1.0f) {
        bar_.showLimiter(PresetBar::Limiter::Acting, 20.0f * std::log10(limiterGain_));
    } else {
        limiterGain_ = 1.0f;
        bar_.showLimiter(PresetBar::Limiter::Waiting, 0.0f);
    }
}

void StandaloneWindow::handleEvent(const XEvent& event) {
    switch (event.type) {
        case ClientMessage:
            if (event.xclient.message_type == wmProtocols_ &&
                static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_) {
                closed_ = true;
            }
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == window_) {
                // The server has already destroyed it; zero stops close() from doing so again.
                window_ = 0;
                closed_ = true;
            }
            break;
        case KeyPress:
        case KeyRelease: {
            XKeyEvent key = event.xkey;
            handleKey(key, event.type == KeyPress);
            break;
        }
        default:
            break;
    }
}

void StandaloneWindow::handleKey(XKeyEvent key, bool down) {
    // Index 0 is the symbol without Shift, so on a US layout "+" arrives as XK_equal, which is why
    // that is accepted below.
    const KeySym sym = XLookupKeysym(&key, 0);
    const bool previous = sym == XK_Page_Up || sym == XK_minus || sym == XK_KP_Subtract;
    const bool next = sym == XK_Page_Down || sym == XK_plus || sym == XK_equal || sym == XK_KP_Add;
    if (previous || next) {
        if (down) {
            stepPreset(previous ? -1 : 1);
        }
        // The release is swallowed too, so the editor does not see a key go up that it never saw
        // go down.
        return;
    }
    const KeyEvent code = gui::keyEventOf(key);
    if (down) {
        editor_->onKeyDown(code);
    } else {
        editor_->onKeyUp(code);
    }
}

void StandaloneWindow::stepPreset(int step) {
    const int count = static_cast<int>(core_->bank().presets.size());
    const int current = core_->currentPreset();
    // Adding count keeps the remainder from going negative: with 10 sounds, -1 from index 0 gives
    // 9 and +1 from 9 gives 0. With no current sound, next starts at the first and previous at the
    // last.
    const int target = current < 0 ? (step > 0 ? 0 : count - 1) : (current + step + count) % count;
    core_->selectPreset(target);
}

float StandaloneWindow::value(int index) const {
    return core_->parameters().getParameter(index);
}

void StandaloneWindow::name(int index, char* text) const {
    core_->parameters().getParameterName(index, text);
}

void StandaloneWindow::display(int index, char* text) const {
    // The core's sample rate goes along because the text of a parameter may be worked out from it.
    core_->parameters().getParameterDisplay(index, text, core_->sampleRate());
}

void StandaloneWindow::label(int index, char* text) const {
    core_->parameters().getParameterLabel(index, text);
}

bool StandaloneWindow::isReadOnly(int index) const {
    return core_->parameters().isReadOnly(index);
}

void StandaloneWindow::performEdit(int index, float value) {
    core_->parameters().setParameter(index, value);
}

}  // namespace orvanta
