#!/usr/bin/env bash
# Runs the tests of the Windows build BUILD_DIR (default: build-windows) under Wine: first those
# that need no display, then, once that Wine server has stopped, the editor window tests under
# a virtual X display, then orvanta-validate on both instruments under that display, so that its
# editor checks open real windows. Extra arguments go to both ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath -m "${BUILD_DIR:-build-windows}")
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(dirname "$wine64")/wineserver
export WINEPREFIX=$build_dir/wineprefix WINEDEBUG=-all

# Under load, Wine now and then fails to start one of many test processes at once (the test
# ends at once with no output); such a test gets one more run.
DISPLAY= ctest --test-dir "$build_dir" --output-on-failure -j "${JOBS:-$(nproc)}" -LE window \
  --repeat until-pass:2 "$@"
"$wineserver" -w
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build_dir" --output-on-failure -L window "$@"
"$wineserver" -w
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  status=0
  for plugin in Korvel Lunder; do
    "$1" "$2/tools/validate/orvanta-validate.exe" --quick "$2/vst/$plugin.dll" || status=1
  done
  exit $status' validate "$wine64" "$build_dir"
"$wineserver" -w
