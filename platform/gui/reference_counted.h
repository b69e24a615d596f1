// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Toolkit objects shared between owners: remember() adds a reference, forget() drops one and
// deletes the object when none is left. An object starts with one reference.
#pragma once

class CBaseObject {
  public:
    CBaseObject() = default;
    virtual ~CBaseObject() = default;

    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    void remember() { ++references_; }
    void forget() {
        if (--references_ == 0) {
            delete this;
        }
    }

  private:
    int references_ = 1;
};
