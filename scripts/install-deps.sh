#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian 12 packages needed to build, test and run the project.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libx11-dev libxtst-dev libfontconfig-dev fonts-liberation
  libsndfile1-dev libcli11-dev libstb-dev libfftw3-dev libhwy-dev libelf-dev
  jackd2 libjack-jackd2-dev libinih-dev
  xvfb xauth x11-apps xdotool
  dpf-plugins-vst ardour
  lv2-dev liblilv-dev lilv-utils sordi dpf-plugins-lv2
  g++-mingw-w64-x86-64-posix wine64 wine
)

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
