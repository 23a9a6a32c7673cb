#!/usr/bin/env bash
# Builds the code as of a git commit into a folder of its own, with a
# preset, as the benchmarks build the current code, so that a change can be
# timed against the code before it in the same rounds:
#   bench/build-baseline.sh REF PRESET FOLDER TARGET...
# The programs land in FOLDER/build/bin. The sources are taken again only
# when REF names another commit than last time.
set -euo pipefail
cd "$(dirname "$0")/.."

ref=$1 preset=$2 folder=$3
shift 3
commit=$(git rev-parse --verify "$ref^{commit}")
if [ "$(cat "$folder/commit" 2>/dev/null)" != "$commit" ]; then
  rm -rf "$folder"
  mkdir -p "$folder/src"
  git archive "$commit" | tar -x -C "$folder/src"
  echo "$commit" >"$folder/commit"
fi
(cd "$folder/src" && cmake --preset "$preset" -B ../build -DSCAN_TESTS=OFF >/dev/null)
cmake --build "$folder/build" -j2 --target "$@"
echo "baseline: $* as of $(git log -1 --format='%h %s' "$commit")"
