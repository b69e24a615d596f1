// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The handle of the library the toolkit is linked into (an HMODULE on Windows), which it
// creates windows and loads bitmap resources with. The library's entry (a plug-in DLL's
// DllMain) sets it when loaded; null where the platform has no such handle or nothing set it,
// and then the program's own module serves.
#pragma once

namespace orvanta::gui {

void setModuleHandle(void* module);
void* moduleHandle();

}  // namespace orvanta::gui
