#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs every test of BUILD_DIR (default: build) under a virtual X display, JOBS at a time
# (default: one per processor). The display never resets: an X server resets whenever its last
# client leaves and drops a client that connects meanwhile, which tests opening short
# connections side by side would meet now and then.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" \
  ctest --test-dir "$build_dir" --output-on-failure -j "${JOBS:-$(nproc)}" "$@"
