#!/usr/bin/env bash
# The whole comparison from a clean clone, in one command:
#   bench/run.sh [compare.py options, e.g. --files 20000 --rounds 15]
# Installs what is missing (YARA, ClamAV, GNU time, gnuplot), builds scancli,
# the floor and the corpus generator, generates the corpus (about 7 GiB for
# 20,000 files, kept for later runs) and prints the figures. Writes the plot
# to docs/benchmarks.png and the figures to build/bench/results.json.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ python3 yara clamav time gnuplot-nox)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "bench: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  # ClamAV's package brings the freshclam daemon; no service may start (we
  # never fetch the official database), so deny starts while installing.
  policy=/usr/sbin/policy-rc.d
  own_policy=0
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
    "${sudo_cmd[@]}" chmod +x "$policy"
    own_policy=1
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
  if ((own_policy)); then "${sudo_cmd[@]}" rm -f "$policy"; fi
fi

build=build/bench
cmake --preset linux -B "$build" -DSCAN_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target scancli floor make_corpus
exec python3 bench/compare.py \
  --scancli "$build/bin/scancli" --floor "$build/bin/floor" --make-corpus "$build/bin/make_corpus" \
  --work "$build/work" --plot docs/benchmarks.png --results "$build/results.json" "$@"
