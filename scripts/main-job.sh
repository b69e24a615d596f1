#!/usr/bin/env bash
# The main job: show where the two instruments were built, then render the demo phrase
# through both into demo/ (a WAV file and a picture of it for each).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
for plugin in Korvel Lunder; do
  file=$(find "$build_dir" -name "$plugin.so" -type f -print -quit)
  if [ -z "$file" ]; then
    echo "$plugin.so was not built" >&2
    exit 1
  fi
  echo "$plugin: $(realpath "$file")"
done
scripts/render-demo.sh
