// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/editor/bitmap_availability.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/gui/module_handle.h"
#else
#include "editor/editor_bitmaps.h"
#include "platform/gui/bitmap_resources.h"
#endif

namespace orvanta::test {

#if defined(_WIN32)
// The test program carries the resources; a system DLL has none of them.
void hideEditorBitmaps() {
    gui::setModuleHandle(GetModuleHandleA("kernel32.dll"));
}
void restoreEditorBitmaps() {
    gui::setModuleHandle(nullptr);
}
#else
void hideEditorBitmaps() {
    gui::setBitmapResources(nullptr);
}
void restoreEditorBitmaps() {
    gui::setBitmapResources(&kEditorBitmaps);
}
#endif

}  // namespace orvanta::test
