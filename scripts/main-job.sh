#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# The main job: show where the two instruments were built, then render the demo phrase
# through both into demo/ (a WAV file and a picture of it for each).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
for plugin in Korvel Lunder; do
  # The build's own output folder: tests keep copies of older builds elsewhere in the tree.
  file="$build_dir/vst/$plugin.so"
  if [ ! -f "$file" ]; then
    echo "$plugin.so was not built" >&2
    exit 1
  fi
  echo "$plugin: $(realpath "$file")"
  if [ -d "$build_dir/lv2/$plugin.lv2" ]; then
    echo "$plugin (LV2): $(realpath "$build_dir/lv2/$plugin.lv2")"
  fi
done
scripts/render-demo.sh
