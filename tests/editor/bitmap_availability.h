// Takes the editor's bitmaps away from the toolkit, as a damaged plug-in file would, and gives
// them back: the embedded table on Linux, the module's BITMAP resources on Windows.
#pragma once

namespace orvanta::test {

void hideEditorBitmaps();
void restoreEditorBitmaps();

}  // namespace orvanta::test
