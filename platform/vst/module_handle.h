// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The handle of the loaded plug-in library (an HMODULE on Windows), stored when the library is
// loaded so that the GUI toolkit can create windows and load bitmap resources with it. Null
// where the platform has no such handle or the library was not loaded as a plug-in.
#pragma once

namespace orvanta {

void setModuleHandle(void* module);
void* moduleHandle();

}  // namespace orvanta
