#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian 12 packages the project needs, by purpose:
#   scripts/install-deps.sh           what building the plug-ins, programs and tools and running
#                                     the main job need (the build leaves out the tests and
#                                     benchmarks when GoogleTest and Google Benchmark are absent)
#   scripts/install-deps.sh --tests   that, and everything the whole test suite and CI need: the
#                                     test libraries, Xvfb, JACK, other vendors' plug-ins and
#                                     Ardour to test against, clang, the Windows cross compiler
#                                     and Wine, and the Debian packaging and licence tools
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

build=(
  build-essential cmake pkg-config
  libcairo2-dev libx11-dev libxtst-dev libfontconfig-dev fonts-liberation
  libsndfile1-dev libcli11-dev libstb-dev libfftw3-dev libhwy-dev libelf-dev
  libjack-jackd2-dev libinih-dev lv2-dev liblilv-dev
)
tests=(
  clang clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  jackd2 xvfb xauth x11-apps xdotool
  lilv-utils sordi jalv dpf-plugins-lv2 dpf-plugins-vst ardour
  g++-mingw-w64-x86-64-posix wine64 wine
  debhelper lintian reuse appstream desktop-file-utils man-db
)

case "${1:-}" in
  "") packages=("${build[@]}") ;;
  --tests) packages=("${build[@]}" "${tests[@]}") ;;
  *)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
