#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Renders one MIDI file, ten notes held for 10 s at 44.1 kHz in blocks of 512, through our two
# instruments and through Debian's amsynth and DPF synths with orvanta-render, and prints each
# one's multiple of real time side by side (the best of RUNS rounds, default 5) and ours against
# DPF's Kars. Installs amsynth
# and dpf-plugins-vst when they are missing. Run after scripts/build.sh (BUILD_DIR: default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
runs=${RUNS:-5}
render=$build_dir/tools/render/orvanta-render
if [ ! -x "$render" ]; then
  echo "compare-hosts: $render is missing; build the tree first (scripts/build.sh)" >&2
  exit 1
fi

missing=()
for p in amsynth dpf-plugins-vst; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A format 0 file at 480 ticks per quarter and the default 120 bpm: notes 48, 51, ... 75 at
# velocity 100 from time 0, all released after 9600 ticks (10 s).
midi=$work/ten-held.mid
{
  printf 'MThd\0\0\0\006\0\0\0\001\001\340'
  printf 'MTrk\0\0\0\125'
  for note in 48 51 54 57 60 63 66 69 72 75; do
    printf "\\000\\220\\$(printf %03o "$note")\\144"
  done
  printf '\313\000'
  for note in 48 51 54 57 60 63 66 69 72 75; do
    if [ "$note" -ne 48 ]; then printf '\000'; fi
    printf "\\200\\$(printf %03o "$note")\\000"
  done
  printf '\000\377\057\000'
} > "$midi"

# name | plug-in file | parameters. Ours with every costly feature on: Korvel's noise, tremolo and
# LFO-moved filter (tremolo and VCF-LFO are on by default), Lunder's filter over all four harmonics.
plugins=(
  "Korvel (noise, tremolo, VCF-LFO, filter)|$build_dir/vst/Korvel.so|--param noise=1 --param fBypass=0"
  "Lunder (filter, four harmonics)|$build_dir/vst/Lunder.so|--param fBypass=0 --param Amp2=0.5 --param Amp4=0.5"
  "amsynth|/usr/lib/vst/amsynth_vst.so|"
  "DPF Kars|/usr/lib/vst/Kars-vst.so|"
  "DPF Nekobi|/usr/lib/vst/Nekobi-vst.so|"
)

# One render's multiple of real time, or nothing when it failed.
speed_of() {
  local file=$1 params=$2 line
  # shellcheck disable=SC2086  # the parameters are separate words
  line=$("$render" "$file" --midi "$midi" --tail 0 --block 512 --rate 44100 \
    --out "$work/out.wav" $params 2>&1 | grep -o 'rendered at [0-9.]*x real time' || true)
  line=${line#rendered at }
  echo "${line%x real time}"
}

# The instruments take turns within each round, so that a machine whose speed drifts slows them
# alike; each one's best round counts.
declare -A best
for _ in $(seq "$runs"); do
  for entry in "${plugins[@]}"; do
    IFS='|' read -r name file params <<< "$entry"
    [ -f "$file" ] || continue
    speed=$(speed_of "$file" "$params")
    if [ -n "$speed" ] && { [ -z "${best[$name]:-}" ] ||
        awk -v a="$speed" -v b="${best[$name]}" 'BEGIN{exit !(a>b)}'; }; then
      best[$name]=$speed
    fi
  done
done

printf '%-42s %18s\n' "instrument" "x real time (best)"
for entry in "${plugins[@]}"; do
  IFS='|' read -r name file _ <<< "$entry"
  if [ ! -f "$file" ]; then
    printf '%-42s %18s\n' "$name" "missing"
  else
    printf '%-42s %18s\n' "$name" "${best[$name]:-failed}"
  fi
done

# Ours against Kars, through the same host in the same rounds: the target is at least 1.
kars=${best["DPF Kars"]:-}
if [ -n "$kars" ]; then
  printf '\n%-42s %10s %8s\n' "against DPF Kars" "measured" "target"
  for name in "Korvel (noise, tremolo, VCF-LFO, filter)" "Lunder (filter, four harmonics)"; do
    ours=${best[$name]:-}
    [ -n "$ours" ] || continue
    awk -v a="$ours" -v b="$kars" -v n="${name%% *}" \
      'BEGIN{r=a/b; printf "%-42s %9.2fx %8s  %s\n", n " / Kars", r, ">= 1", (r >= 1 ? "met" : "MISSED")}'
  done
fi
