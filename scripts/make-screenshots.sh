#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the README's pictures of the editors, docs/images/korvel-editor.png and
# lunder-editor.png, and the same at scale 2 (korvel-editor-2x.png, lunder-editor-2x.png): the
# editor window tests open each plug-in's editor in an X window under Xvfb and keep a
# screenshot of it, which is copied here. Run it after changing the editor, and
# commit the pictures. BUILD_DIR: a configured build tree (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target editor_window_tests >/dev/null
rm -f "$build"/artifacts/editor_window_*.png
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$build/tests/editor/editor_window_tests" \
  --gtest_filter='*OpensIntoTheHostWindowAndDrawsItsGrid*:*AtScaleTwo*' >/dev/null
mkdir -p docs/images
for name in Korvel Lunder; do
  cp "$build/artifacts/editor_window_$name.png" "docs/images/${name,,}-editor.png"
  cp "$build/artifacts/editor_window_${name}_2x.png" "docs/images/${name,,}-editor-2x.png"
  echo "docs/images/${name,,}-editor.png docs/images/${name,,}-editor-2x.png"
done
