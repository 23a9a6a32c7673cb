#!/usr/bin/env bash
# The Windows benchmark from a clean clone, in one command (under Wine here):
#   bench/run-windows.sh [--quick] [--cold] [--baseline REF] [drive options, e.g. --rounds 5 --window-limit 600]
# Installs what is missing, builds scan.exe, scancli.exe, the Win32 floor and
# the driver into build/bench-windows (and the kit generator for Linux into
# build/bench-kit), writes the three kits, brings up Wine on the display
# WINE_ENV_DISPLAY (default :85) and runs the driver, which times the floor,
# scancli.exe and the window in one run and prints the tables. The tables
# also go to build/bench-windows/results.md, every timed run to
# build/bench-windows/results.tsv.
#
# Kits (12 KiB files, all in one folder, a base of 5 records):
#   a  2,000 files, every 25th with one finding (80 findings)
#   b  2,000 files, four findings each (8,000)
#   c  20,000 files, one finding each (20,000)
#   t  100,000 files in a tree of 1,000 folders of 100, for the window to
#      list from its command line (not scanned; tables in results-tree.md)
# --quick: kits a tenth of that size, one round, window scans stopped at 60 s:
# a smoke run of the whole chain, not figures to quote.
# --cold: the page cache is dropped before every timed run (for the window,
# right before the click on Start); needs root, says so and stops otherwise.
# The floor runs one file at a time and with 32 files in flight, in every
# run: cold, scancli.exe is measured against both.
# --baseline REF: scancli.exe and scan.exe as of the git commit REF are built
# into build/bench-windows-baseline and timed in the same rounds.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
cold=0
baseline=
drive_args=()
while (($#)); do
  case "$1" in
    --quick) quick=1; shift ;;
    --cold) cold=1; drive_args+=(--cold); shift ;;
    --baseline)
      [ $# -ge 2 ] || { echo "bench/run-windows.sh: --baseline needs a git commit" >&2; exit 2; }
      baseline=$2
      shift 2
      ;;
    *) drive_args+=("$1"); shift ;;
  esac
done
if ((cold)) && [ "$(id -u)" -ne 0 ]; then
  echo "bench/run-windows.sh: --cold drops the page cache before every run, which needs root; run it as root" >&2
  exit 2
fi

scripts/setup.sh

kit_build=build/bench-kit
build=build/bench-windows
cmake --preset linux -B "$kit_build" -DSCAN_TESTS=OFF >/dev/null
cmake --build "$kit_build" -j2 --target make_kit
cmake --preset windows -B "$build" -DSCAN_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target scan scancli floor drive
if [ -n "$baseline" ]; then
  before=build/bench-windows-baseline
  bench/build-baseline.sh "$baseline" windows "$before" scan scancli
fi

scale=1
kits=$build/kits
options=()
if ((quick)); then
  scale=10
  kits=$build/kits-quick
  options=(--rounds 1 --window-limit 60)
fi
make_kit=$kit_build/bin/make_kit
"$make_kit" --out "$kits/a" --files $((2000 / scale)) --every 25 --per-file 1
"$make_kit" --out "$kits/b" --files $((2000 / scale)) --per-file 4
"$make_kit" --out "$kits/c" --files $((20000 / scale)) --per-file 1
[ -f "$kits/t/expected.txt" ] && [ "$(wc -l <"$kits/t/names.txt")" -eq $((100000 / scale)) ] ||
  "$make_kit" --out "$kits/t" --files $((100000 / scale)) --per-folder 100 --every 1000000

# A cold run drops only pages that are written back: the kits are, now.
((cold)) && sync

export WINE_ENV_DISPLAY=${WINE_ENV_DISPLAY:-:85}
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
wine_env_up "$build"
trap wine_env_down EXIT

echo "machine: $(nproc) cores, $(wine --version), kernel $(uname -r)"
win() { winepath -w "$1" 2>/dev/null; }
[ -n "$baseline" ] && drive_args+=(--before "$(win "$before/build/bin")")
# Wine notes on its own stderr that the volume of Z: has no serial number;
# that is not the benchmark's business.
wine "$build/bin/drive.exe" --bin "$(win "$build/bin")" --results "$(win "$build/results.tsv")" \
  "${options[@]}" "${drive_args[@]}" a="$(win "$kits/a")" b="$(win "$kits/b")" c="$(win "$kits/c")" \
  2> >(grep --line-buffered -v 'FS volume label and serial are not available' >&2) | tee "$build/results.md"
# The tree: listed by the window only, three times.
wine "$build/bin/drive.exe" --bin "$(win "$build/bin")" --rounds "$( ((quick)) && echo 1 || echo 3)" \
  --tools list t="$(win "$kits/t")" \
  2> >(grep --line-buffered -v 'FS volume label and serial are not available' >&2) | tee "$build/results-tree.md"
