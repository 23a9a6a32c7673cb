#!/usr/bin/env bash
# Builds both platforms and runs every test: natively on Linux, and the
# Windows build under Wine on Xvfb. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

echo "== Linux build and tests"
cmake --preset linux >/dev/null
cmake --build --preset linux
ctest --preset linux -j "$(nproc)"

echo "== Linux build with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize -j "$(nproc)"

echo "== Windows build, tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows
source scripts/wine-env.sh
trap wine_env_down EXIT
wine_env_up build/windows
# Every test runs once, and a test that fails runs once more, alone, in a
# Wine brought up anew; failing again fails the run. Wine itself, not the
# program, has failed runs on a loaded machine: its server crashed mid-run
# (every later process then started a server of its own, each test took
# seconds, and one of them hung for its whole time-out). Both runs stay in
# the log. A run that failed without naming the tests that failed is not run
# again.
failed=build/windows/Testing/Temporary/LastTestsFailed.log
rm -f "$failed"
status=0
ctest --preset windows -j "$(nproc)" --timeout 120 || status=$?
if [ "$status" -ne 0 ] && [ -s "$failed" ]; then
  echo "== The Windows tests that failed, once more, in a Wine brought up anew"
  wine_env_down
  wine_env_up build/windows
  status=0
  ctest --preset windows --rerun-failed --timeout 120 || status=$?
fi
# The window tests are written for one desktop that lives through the whole
# run (wine_env_up holds it); a run without it does not count as passed.
if ! wine_env_desktop_held; then
  echo "test: the Wine desktop of this run was no longer held at its end" >&2
  status=1
fi
exit "$status"
