// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows: a host's top-level window for an editor, and pictures of the screen inside it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/gui/native_image.h"

namespace orvanta::test {

class Win32HostWindow {
  public:
    // A white top-level window whose inside is width x height, at left, top on the screen.
    Win32HostWindow(int width, int height, int left = 40, int top = 40);
    ~Win32HostWindow();

    Win32HostWindow(const Win32HostWindow&) = delete;
    Win32HostWindow& operator=(const Win32HostWindow&) = delete;

    bool isOpen() const { return hwnd_ != nullptr; }
    HWND handle() const { return hwnd_; }
    int childCount() const;
    // Handles every waiting message of this thread.
    void pumpMessages();
    // Where a point of the window's inside lies on the screen.
    POINT toScreen(int x, int y) const;
    // What the screen shows inside the window; the caller destroys it.
    NativeImage screenshot() const;
    // The virtual keys of the key presses the window received.
    const std::vector<WPARAM>& keys() const;
    void clearKeys();

  private:
    HWND hwnd_ = nullptr;
    int width_;
    int height_;
};

CColor pixelOf(NativeImage image, int x, int y);
// Saves the picture as a PNG artifact of the test run; answers its path.
std::string saveArtifact(NativeImage image, const std::string& name);

}  // namespace orvanta::test
