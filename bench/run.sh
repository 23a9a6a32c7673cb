#!/usr/bin/env bash
# The whole comparison from a clean clone, in one command:
#   bench/run.sh [--baseline REF] [compare.py options, e.g. --files 20000 --rounds 15]
#   bench/run.sh --cold [--baseline REF] [--rounds N]
# Installs what is missing (YARA, ClamAV, GNU time, gnuplot), builds scancli,
# the floor and the corpus generator, generates the corpus (about 7 GiB for
# 20,000 files, kept for later runs) and prints the figures. Writes the plot
# to docs/benchmarks.png and the figures to build/bench/results.json
# (results-cold.json with --cold).
#
# --cold drops the page cache before every run (root only; it says so and
# stops otherwise) and times the floor one file at a time and with 32 files
# in flight beside scancli. --baseline REF also builds scancli as of the git
# commit REF (into build/bench-baseline) and times it in the same rounds, so
# that a change is measured against the code before it.
set -euo pipefail
cd "$(dirname "$0")/.."

baseline=
cold=
args=()
while (($#)); do
  case "$1" in
    --baseline)
      [ $# -ge 2 ] || { echo "bench/run.sh: --baseline needs a git commit" >&2; exit 2; }
      baseline=$2
      shift 2
      ;;
    --cold) cold=1; args+=("$1"); shift ;;
    *) args+=("$1"); shift ;;
  esac
done

if [ -n "$cold" ] && [ "$(id -u)" -ne 0 ]; then
  echo "bench/run.sh: --cold drops the page cache before every run, which needs root; run it as root" >&2
  exit 2
fi

scripts/setup.sh yara clamav time gnuplot-nox

build=build/bench
cmake --preset linux -B "$build" -DSCAN_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target scancli floor make_corpus

if [ -n "$baseline" ]; then
  bench/build-baseline.sh "$baseline" linux build/bench-baseline scancli
  args+=(--baseline-scancli build/bench-baseline/build/bin/scancli)
fi

results="$build/results${cold:+-cold}.json"
exec python3 bench/compare.py \
  --scancli "$build/bin/scancli" --floor "$build/bin/floor" --make-corpus "$build/bin/make_corpus" \
  --work "$build/work" --plot docs/benchmarks.png --results "$results" "${args[@]}"
