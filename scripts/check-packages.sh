#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian packages from a copy of this tree, checks them with lintian, installs them,
# checks that hosts, menus, man and the programs find everything, purges them and checks that no
# file is left, then runs reuse lint on the tree. Needs root (or sudo) and what
# `scripts/install-deps.sh --tests` installs. The packages are built in $PKG_DIR (default
# /tmp/orvanta-packages), not beside this tree: dpkg-buildpackage writes into the parent folder.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$(pwd)
export DEBIAN_FRONTEND=noninteractive
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

version=$(sed -n 's/^project(Orvanta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
packages=(orvanta orvanta-lv2 orvanta-vst orvanta-standalone orvanta-tools)
programs=(korvel lunder orvanta-render orvanta-validate)
uris=(https://orvanta.example/plugins/korvel https://orvanta.example/plugins/lunder)
step() { printf '\n== %s\n' "$*"; }
fail() {
  echo "check-packages: $*" >&2
  exit 1
}

# The tree as a fresh clone has it, plus what is not committed yet (but not build folders).
pkg_dir=${PKG_DIR:-/tmp/orvanta-packages}
src="$pkg_dir/orvanta-$version"
rm -rf "$pkg_dir"
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$src"

step "dpkg-buildpackage (no tests, no benchmarks)"
# The shared compiler cache, where there is one: debhelper gives the build a HOME of its own.
if command -v ccache >/dev/null; then
  CCACHE_DIR=$(ccache -k cache_dir)
  export CCACHE_DIR CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
(cd "$src" && DEB_BUILD_OPTIONS="nocheck parallel=${JOBS:-$(nproc)}" \
  dpkg-buildpackage -us -uc -b >"$pkg_dir/build.log" 2>&1) ||
  { tail -40 "$pkg_dir/build.log"; fail "dpkg-buildpackage failed (log: $pkg_dir/build.log)"; }
ls "$pkg_dir"/*.deb

step "lintian"
lintian --fail-on error,warning "$pkg_dir"/orvanta_*.changes || fail "lintian found faults"
echo "lintian: no error, no warning"

step "install"
purge() { $sudo apt-get purge -y -qq "${packages[@]}" >/dev/null 2>&1 || true; }
trap purge EXIT
debs=()
for p in "${packages[@]}"; do debs+=("$(ls "$pkg_dir"/"${p}"_*.deb)"); done
$sudo apt-get install -y -qq --no-install-recommends "${debs[@]}" >"$pkg_dir/install.log" 2>&1 ||
  { cat "$pkg_dir/install.log"; fail "the packages do not install"; }
installed=$(for p in "${packages[@]}"; do dpkg-query -L "$p"; done | sort -u)

step "lv2ls without LV2_PATH"
listed=$(env -u LV2_PATH lv2ls)
for uri in "${uris[@]}"; do
  grep -qx "$uri" <<<"$listed" || fail "lv2ls does not list $uri"
  echo "$uri"
done

step "jalv on a private JACK server"
export JACK_DEFAULT_SERVER="orvanta-packages-$$"
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jackd_pid=$!
trap 'kill $jackd_pid 2>/dev/null; purge' EXIT
for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
for uri in "${uris[@]}"; do
  name=$(basename "$uri")
  sleep 3 | jalv -x -n "jalv-$name" "$uri" >"$pkg_dir/jalv-$name.log" 2>&1 &
  jalv_pid=$!
  for _ in $(seq 50); do jack_lsp 2>/dev/null | grep -q "jalv-$name:out_left" && break; sleep 0.1; done
  ports=$(jack_lsp 2>/dev/null | grep "^jalv-$name:" || true)
  # Notes from JACK's MIDI sequencer into the plug-in while it runs.
  jack_midiseq "seq-$name" 24000 0 60 12000 12000 64 12000 >/dev/null 2>&1 &
  seq_pid=$!
  sleep 0.3
  jack_connect "seq-$name:out" "jalv-$name:events_in" 2>/dev/null || true
  sleep 1
  running=$(kill -0 "$jalv_pid" 2>/dev/null && echo yes || echo no)
  kill "$seq_pid" 2>/dev/null || true
  wait "$jalv_pid" 2>/dev/null || true
  grep -q "jalv-$name:events_in" <<<"$ports" && grep -q "jalv-$name:out_right" <<<"$ports" ||
    { cat "$pkg_dir/jalv-$name.log"; fail "jalv did not run $uri"; }
  [ "$running" = yes ] || { cat "$pkg_dir/jalv-$name.log"; fail "jalv stopped while playing $uri"; }
  echo "$uri: $(tr '\n' ' ' <<<"$ports")"
done
kill "$jackd_pid"
wait "$jackd_pid" 2>/dev/null || true
trap purge EXIT

step "Ardour's VST scanner"
scanner=$(ls /usr/lib/ardour*/ardour-vst-scanner | head -1)
for entry in Korvel:1332890486 Lunder:1332890724; do
  name=${entry%%:*}
  cmake -DSCANNER="$scanner" -DPLUGIN="/usr/lib/vst/$name.so" -DNAME="$name" -DID="${entry#*:}" \
    -DWORK_DIR="$pkg_dir/ardour-scan-$name" -P "$tree/tests/formats/vst2/ardour_scan.cmake" \
    >"$pkg_dir/ardour-scan-$name.log" 2>&1 ||
    { cat "$pkg_dir/ardour-scan-$name.log"; fail "Ardour's scanner refuses /usr/lib/vst/$name.so"; }
  echo "/usr/lib/vst/$name.so: found"
done

step "menu entries, metainfo, manual pages, --version"
for program in korvel lunder; do
  desktop-file-validate "/usr/share/applications/$program.desktop" ||
    fail "$program.desktop does not validate"
  appstreamcli validate --no-net "/usr/share/metainfo/example.orvanta.$program.metainfo.xml" ||
    fail "the metainfo of $program does not validate"
done
for program in "${programs[@]}"; do
  page=$(man -w "$program") || fail "man does not find $program"
  first=$("/usr/bin/$program" --version | head -1)
  [ "$first" = "$program $version" ] || fail "$program --version says '$first'"
  echo "$first: $page"
done
orvanta-render "${uris[0]}" --out "$pkg_dir/korvel.wav" --quiet || fail "orvanta-render failed"
orvanta-render /usr/lib/vst/Lunder.so --out "$pkg_dir/lunder.wav" --quiet ||
  fail "orvanta-render failed"
echo "orvanta-render: rendered the demo through ${uris[0]} and /usr/lib/vst/Lunder.so"

step "purge"
trap - EXIT
$sudo apt-get purge -y -qq "${packages[@]}" >/dev/null
left=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  grep -v "not-installed" || true)
[ -z "$left" ] || fail "still known to dpkg: $left"
remaining=()
while read -r path; do
  [ -z "$path" ] && continue
  if [ -e "$path" ] && ! [ -d "$path" ]; then remaining+=("$path"); fi
  # Our own folders go too; shared ones (/usr/bin, /usr/lib/lv2, ...) belong to others.
  if [ -d "$path" ] && [[ "$path" =~ (\.lv2|/orvanta[a-z-]*)$ ]]; then remaining+=("$path/"); fi
done <<<"$installed"
[ ${#remaining[@]} -eq 0 ] || fail "left after purging: ${remaining[*]}"
echo "nothing left of $(wc -l <<<"$installed") paths"

step "reuse lint"
reuse lint
