#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Renders the built-in demo phrase through both instruments into demo/Korvel.wav and
# demo/Lunder.wav, with a picture of each render beside it (demo/Korvel.png, demo/Lunder.png).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
tool="$build_dir/tools/render/orvanta-render"
if [ ! -x "$tool" ]; then
  echo "orvanta-render was not built (run scripts/build.sh)" >&2
  exit 1
fi
mkdir -p demo
# Each voice of our instruments reaches full scale on its own; these volumes keep the demo's
# chords just below full scale.
declare -A volume=([Korvel]=0.25 [Lunder]=0.7)
for plugin in Korvel Lunder; do
  # The build's own output folder: tests keep copies of older builds elsewhere in the tree.
  file="$build_dir/vst/$plugin.so"
  if [ ! -f "$file" ]; then
    echo "$plugin.so was not built" >&2
    exit 1
  fi
  "$tool" "$file" --param "Vol=${volume[$plugin]}" --out "demo/$plugin.wav" \
    --plot "demo/$plugin.png"
done
