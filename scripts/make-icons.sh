#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Draws the PNG icons of each instrument from its SVG (data/icons/*.svg) at the sizes desktops
# look for, into data/icons/png/<size>x<size>/. Run it after changing an SVG, and commit the PNGs.
# Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for svg in *.svg; do
  for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "png/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "png/${size}x${size}/${svg%.svg}.png"
  done
done
