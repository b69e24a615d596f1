// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Takes the editor's bitmaps away from the toolkit, as a damaged plug-in file would, and gives
// them back: the embedded table on Linux, the module's BITMAP resources on Windows.
#pragma once

namespace orvanta::test {

void hideEditorBitmaps();
void restoreEditorBitmaps();

}  // namespace orvanta::test
