// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The resource database of an X server, as xrdb loads it: the RESOURCE_MANAGER property of the
// first screen's root window.
#pragma once

#include <string>

namespace orvanta::test {

// Replaces the database of the server at display (":N") with resources ("Xft.dpi:\t192\n")
// for as long as it lives: it holds a connection, since a server whose last client leaves
// resets and forgets the database.
class HeldXResources {
  public:
    HeldXResources(const std::string& display, const std::string& resources);
    ~HeldXResources();
    HeldXResources(const HeldXResources&) = delete;
    HeldXResources& operator=(const HeldXResources&) = delete;

    // False when the server could not be reached.
    bool isSet() const { return connection_ != nullptr; }

  private:
    void* connection_ = nullptr;  // a Display*
};

}  // namespace orvanta::test
