#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Our two instruments against DPF's Kars through one host, orvanta-render, at 44.1 kHz, and
# against themselves: worst case (ten held notes, every costly feature on) at blocks of 512, 8
# and 1, with a note event every 16 frames, the real song (the render benchmark's dense song,
# default patch), and the LV2 build against the VST build. Every render of a round runs once per
# round, in turn, so that a machine whose speed drifts slows them alike; each ratio is taken
# within a round and the median of the rounds (ROUNDS, default 10) is held against its target.
# amsynth and Nekobi are listed beside them for scale, and so are two songs of OpenTTD's MIDI set
# (a busy blues and a slow song, default patches). Exit status: 0 when every target is met, 1
# when one is missed, 2 when a render failed or a tool is missing. Installs amsynth, DPF's
# plug-ins and the MIDI set when they are missing. Run after scripts/build.sh (BUILD_DIR: default
# build).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
rounds=${ROUNDS:-10}
render=$build_dir/tools/render/orvanta-render
midi_dir=$build_dir/bench
for needed in "$render" "$midi_dir/song.mid" "$midi_dir/ten-held.mid" "$midi_dir/ten-held-busy.mid"; do
  if [ ! -e "$needed" ]; then
    echo "compare-hosts: $needed is missing; build the tree first (scripts/build.sh)" >&2
    exit 2
  fi
done

missing=()
for p in amsynth dpf-plugins-vst dpf-plugins-lv2 openttd-openmsx; do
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

# Ours with every costly feature on: Korvel's noise, tremolo and LFO-moved filter (tremolo and
# VCF-LFO are on by default), Lunder's filter over all four harmonics.
korvel_worst="--param noise=1 --param fBypass=0"
lunder_worst="--param fBypass=0 --param Amp2=0.5 --param Amp4=0.5"
kars_vst=/usr/lib/vst/Kars-vst.so
kars_lv2=/usr/lib/lv2/Kars.lv2
songs=/usr/share/games/openttd/baseset/openmsx

# key | plug-in | MIDI file | block | parameters
renders=(
  "korvel-512|$build_dir/vst/Korvel.so|ten-held|512|$korvel_worst"
  "lunder-512|$build_dir/vst/Lunder.so|ten-held|512|$lunder_worst"
  "kars-512|$kars_vst|ten-held|512|"
  "korvel-8|$build_dir/vst/Korvel.so|ten-held|8|$korvel_worst"
  "lunder-8|$build_dir/vst/Lunder.so|ten-held|8|$lunder_worst"
  "kars-8|$kars_vst|ten-held|8|"
  "korvel-1|$build_dir/vst/Korvel.so|ten-held|1|$korvel_worst"
  "lunder-1|$build_dir/vst/Lunder.so|ten-held|1|$lunder_worst"
  "korvel-busy|$build_dir/vst/Korvel.so|ten-held-busy|512|$korvel_worst"
  "lunder-busy|$build_dir/vst/Lunder.so|ten-held-busy|512|$lunder_worst"
  "korvel-song|$build_dir/vst/Korvel.so|song|512|"
  "lunder-song|$build_dir/vst/Lunder.so|song|512|"
  "kars-song|$kars_vst|song|512|"
  "korvel-lv2-512|$build_dir/lv2/Korvel.lv2|ten-held|512|$korvel_worst"
  "lunder-lv2-512|$build_dir/lv2/Lunder.lv2|ten-held|512|$lunder_worst"
  "korvel-lv2-1|$build_dir/lv2/Korvel.lv2|ten-held|1|$korvel_worst"
  "lunder-lv2-1|$build_dir/lv2/Lunder.lv2|ten-held|1|$lunder_worst"
  "kars-lv2-512|$kars_lv2|ten-held|512|"
  "kars-1|$kars_vst|ten-held|1|"
  "kars-lv2-1|$kars_lv2|ten-held|1|"
  "korvel-blues|$build_dir/vst/Korvel.so|$songs/city_blues_redfarn|512|"
  "lunder-blues|$build_dir/vst/Lunder.so|$songs/city_blues_redfarn|512|"
  "kars-blues|$kars_vst|$songs/city_blues_redfarn|512|"
  "korvel-relax|$build_dir/vst/Korvel.so|$songs/relax_song|512|"
  "lunder-relax|$build_dir/vst/Lunder.so|$songs/relax_song|512|"
  "kars-relax|$kars_vst|$songs/relax_song|512|"
  "amsynth-512|/usr/lib/vst/amsynth_vst.so|ten-held|512|"
  "nekobi-512|/usr/lib/vst/Nekobi-vst.so|ten-held|512|"
)

# One render's multiple of real time, or nothing when it failed. A MIDI file is named by its path
# without .mid, or by its name in the build's bench folder.
speed_of() {
  local file=$1 midi=$2 block=$3 params=$4 line
  [[ $midi == /* ]] || midi=$midi_dir/$midi
  # shellcheck disable=SC2086  # the parameters are separate words
  line=$("$render" "$file" --midi "$midi.mid" --tail 0 --block "$block" --rate 44100 \
    --out "$work/out.wav" $params 2>&1 | grep -o 'rendered at [0-9.]*x real time' || true)
  line=${line#rendered at }
  echo "${line%x real time}"
}

# speeds[key] is the list of each round's multiple of real time, in round order.
declare -A speeds
failed=0
for round in $(seq "$rounds"); do
  printf 'round %d of %d\r' "$round" "$rounds" >&2
  for entry in "${renders[@]}"; do
    IFS='|' read -r key file midi block params <<< "$entry"
    [ -e "$file" ] || continue
    speed=$(speed_of "$file" "$midi" "$block" "$params")
    if [ -z "$speed" ]; then
      echo "compare-hosts: $file failed to render $midi.mid in blocks of $block" >&2
      failed=1
      speed=nan
    fi
    speeds[$key]="${speeds[$key]:-} $speed"
  done
done
printf '%*s\r' 20 '' >&2

# "median min max" of a list of numbers (nan where a round failed).
summary() {
  tr ' ' '\n' | grep -v '^$' | grep -v nan | sort -g |
    awk '{v[NR]=$1} END{if (NR==0) {print "- - -"; exit}
      m = NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2; print m, v[1], v[NR]}'
}

# Per round, a over b: "faster" when a's speed over b's is the ratio (a multiple of Kars, LV2
# over VST), "costlier" when b's speed over a's is (the cost of blocks of 8 against 512).
ratios_of() {
  local a=$1 b=$2 way=$3
  paste -d' ' <(echo "${speeds[$a]:-}" | tr ' ' '\n' | grep -v '^$') \
    <(echo "${speeds[$b]:-}" | tr ' ' '\n' | grep -v '^$') |
    awk -v way="$way" '$1 != "nan" && $2 != "nan" && $1 > 0 && $2 > 0 {
      printf "%s ", (way == "faster" ? $1 / $2 : $2 / $1)}'
}

printf '\n%-44s %28s\n' "render (10 s, 44.1 kHz)" "x real time: median [min-max]"
for entry in "${renders[@]}"; do
  IFS='|' read -r key file midi block params <<< "$entry"
  if [ ! -e "$file" ]; then
    printf '%-44s %28s\n' "$key" "missing: $file"
    continue
  fi
  read -r m lo hi <<< "$(echo "${speeds[$key]}" | summary)"
  if [ "$m" != "-" ]; then
    m=$(awk -v m="$m" -v l="$lo" -v h="$hi" 'BEGIN{printf "%.1f [%.1f-%.1f]", m, l, h}')
  fi
  printf '%-44s %28s\n' "$key (${midi##*/}, blocks of $block)" "$m"
done

# what | a | b | faster or costlier | at least or at most | target
targets=(
  "Korvel worst case / Kars, blocks of 512|korvel-512|kars-512|faster|>=|1.25"
  "Lunder worst case / Kars, blocks of 512|lunder-512|kars-512|faster|>=|1.25"
  "Korvel worst case / Kars, blocks of 8|korvel-8|kars-8|faster|>=|1.25"
  "Lunder worst case / Kars, blocks of 8|lunder-8|kars-8|faster|>=|1.25"
  "Korvel real song / Kars|korvel-song|kars-song|faster|>=|1.25"
  "Lunder real song / Kars|lunder-song|kars-song|faster|>=|1.25"
  "Korvel cost, blocks of 8 / of 512|korvel-8|korvel-512|costlier|<=|1.2"
  "Lunder cost, blocks of 8 / of 512|lunder-8|lunder-512|costlier|<=|1.2"
  "Korvel cost, blocks of 1 / of 512|korvel-1|korvel-512|costlier|<=|4"
  "Lunder cost, blocks of 1 / of 512|lunder-1|lunder-512|costlier|<=|4"
  "Korvel cost, a note every 16 frames / none|korvel-busy|korvel-512|costlier|<=|1.2"
  "Lunder cost, a note every 16 frames / none|lunder-busy|lunder-512|costlier|<=|1.2"
  "Korvel LV2 / VST, blocks of 1|korvel-lv2-1|korvel-1|faster|>=|0.9"
  "Lunder LV2 / VST, blocks of 1|lunder-lv2-1|lunder-1|faster|>=|0.9"
  "Korvel LV2 / VST, blocks of 512|korvel-lv2-512|korvel-512|faster|>=|0.97"
  "Lunder LV2 / VST, blocks of 512|lunder-lv2-512|lunder-512|faster|>=|0.97"
  "(for scale) Kars LV2 / VST, blocks of 1|kars-lv2-1|kars-1|faster||"
  "(for scale) Kars LV2 / VST, blocks of 512|kars-lv2-512|kars-512|faster||"
  "(for scale) Korvel worst case / Kars, blocks of 1|korvel-1|kars-1|faster||"
  "(for scale) Lunder worst case / Kars, blocks of 1|lunder-1|kars-1|faster||"
  "(for scale) Korvel / Kars, city_blues_redfarn|korvel-blues|kars-blues|faster||"
  "(for scale) Lunder / Kars, city_blues_redfarn|lunder-blues|kars-blues|faster||"
  "(for scale) Korvel / Kars, relax_song|korvel-relax|kars-relax|faster||"
  "(for scale) Lunder / Kars, relax_song|lunder-relax|kars-relax|faster||"
)

missed=0
printf '\n%-50s %24s %8s  %s\n' "ratio, per round" "median [min-max]" "target" "result"
for entry in "${targets[@]}"; do
  IFS='|' read -r what a b way op target <<< "$entry"
  read -r m lo hi <<< "$(ratios_of "$a" "$b" "$way" | summary)"
  if [ "$m" = "-" ]; then
    result="not measured"
    [ -z "$op" ] || missed=1
  elif [ -z "$op" ]; then
    result=""
  elif awk -v m="$m" -v t="$target" -v op="$op" 'BEGIN{exit !(op == ">=" ? m >= t : m <= t)}'; then
    result="met"
  else
    result="MISSED"
    missed=1
  fi
  range="-"
  if [ "$m" != "-" ]; then
    range=$(awk -v m="$m" -v l="$lo" -v h="$hi" 'BEGIN{printf "%.2fx [%.2f-%.2f]", m, l, h}')
  fi
  printf '%-50s %24s %8s  %s\n' "$what" "$range" "${op:+$op $target}" "$result"
done
printf '\nmedian of %d interleaved rounds\n' "$rounds"

if [ "$failed" -ne 0 ]; then
  exit 2
fi
exit "$missed"
