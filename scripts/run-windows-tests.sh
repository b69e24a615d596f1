#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the tests of the Windows build BUILD_DIR (default: build-windows) under Wine: first those
# that need no display, then, once that Wine server has stopped, the editor window tests under
# a virtual X display, then orvanta-validate on both instruments under that display, so that its
# editor checks open real windows. JOBS sets how many tests run at once (default: one per
# processor); WINEDEBUG how much Wine prints (default: -all). Extra arguments go to both ctest
# runs.
#
# Every Wine process runs without address randomization (setarch -R, as CTest's emulator in
# cmake/mingw-w64-x86_64.cmake does): with it, about one start in a few thousand fails at once.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath -m "${BUILD_DIR:-build-windows}")
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(dirname "$wine64")/wineserver
export WINEPREFIX=$build_dir/wineprefix WINEDEBUG=${WINEDEBUG:--all}

DISPLAY= ctest --test-dir "$build_dir" --output-on-failure -j "${JOBS:-$(nproc)}" -LE window "$@"
"$wineserver" -w
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" \
  ctest --test-dir "$build_dir" --output-on-failure -L window "$@"
"$wineserver" -w
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash -c '
  status=0
  for plugin in Korvel Lunder; do
    setarch x86_64 -R "$1" "$2/tools/validate/orvanta-validate.exe" --quick "$2/vst/$plugin.dll" ||
      status=1
  done
  exit $status' validate "$wine64" "$build_dir"
"$wineserver" -w
