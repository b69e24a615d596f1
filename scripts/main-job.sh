#!/usr/bin/env bash
# The main job: build both instruments and show where they are.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
for plugin in Korvel Lunder; do
  file=$(find "$build_dir" -name "$plugin.so" -print -quit)
  if [ -z "$file" ]; then
    echo "$plugin.so was not built" >&2
    exit 1
  fi
  echo "$plugin: $(realpath "$file")"
done
