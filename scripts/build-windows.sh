#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Cross-builds the tree for 64-bit Windows into BUILD_DIR (default: build-windows): Korvel.dll
# and Lunder.dll in BUILD_DIR/vst, and the test programs, which CTest runs under Wine.
# GoogleTest is built first from Debian's source package with the same cross compiler.
# JOBS sets the parallel jobs (default: one per processor). Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath -m "${BUILD_DIR:-build-windows}")
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
jobs=${JOBS:-$(nproc)}

gtest_build=$build_dir/googletest/build
gtest_prefix=$build_dir/googletest/install
if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$gtest_build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -Dgtest_disable_pthreads=OFF
  cmake --build "$gtest_build" -j "$jobs"
  cmake --install "$gtest_build"
fi

# The Wine prefix the test programs run in (the toolchain file points the emulator at it).
# Made once before the build, so that test discovery does not wait for its creation.
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX=$build_dir/wineprefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=mscoree,mshtml=
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # setarch -R: see the emulator in the toolchain file.
  DISPLAY= setarch x86_64 -R "$wine64" wineboot -i
  "$(dirname "$wine64")/wineserver" -w
fi

cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DORVANTA_BUILD_BENCH=OFF \
  -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" "$@"
cmake --build "$build_dir" -j "$jobs"
