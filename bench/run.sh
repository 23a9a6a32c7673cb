#!/usr/bin/env bash
# The whole comparison from a clean clone, in one command:
#   bench/run.sh [compare.py options, e.g. --files 20000 --rounds 15]
# Installs what is missing (YARA, ClamAV, GNU time, gnuplot), builds scancli,
# the floor and the corpus generator, generates the corpus (about 7 GiB for
# 20,000 files, kept for later runs) and prints the figures. Writes the plot
# to docs/benchmarks.png and the figures to build/bench/results.json.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh yara clamav time gnuplot-nox

build=build/bench
cmake --preset linux -B "$build" -DSCAN_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target scancli floor make_corpus
exec python3 bench/compare.py \
  --scancli "$build/bin/scancli" --floor "$build/bin/floor" --make-corpus "$build/bin/make_corpus" \
  --work "$build/work" --plot docs/benchmarks.png --results "$build/results.json" "$@"
