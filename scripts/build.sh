#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Configures and builds the tree into BUILD_DIR (default: build) with BUILD_TYPE (default:
# RelWithDebInfo) and JOBS parallel jobs (default: one per processor). Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}"
