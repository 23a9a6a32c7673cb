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
# Every test runs once, and a test that fails fails the run; ctest names it
# at the end. Nothing is run again: a second chance would hide an
# intermittent fault of the program as well as Wine's. Wine's server has
# crashed mid-run here before (docs/wine-server-crash.md); a run that
# outlived its server fails and says so, since every later process started a
# server of its own and what they showed is not a test of the program.
#
# A Wine process that dies at launch fails its test like any other failure;
# the run names it as what it was: a test whose process ended before the
# program wrote a byte (docs/wine-launch-death.md says what caused that here
# and how it is kept away).
status=0
results=build/windows/Testing/Temporary
mkdir -p "$results"
rm -f "$results/LastTest.log"
ctest --preset windows -j "$(nproc)" --timeout 120 2>&1 | tee "$results/ctest-output.log" || status=$?
if [ "$status" -ne 0 ]; then
  scripts/name-launch-deaths.py "$results/ctest-output.log" "$results/LastTest.log" >&2
fi
if ! wine_env_server_alive; then
  echo "test: Wine's server ended during the run; the tests that ran after it prove nothing" >&2
  status=1
fi
# The window tests are written for one desktop that lives through the whole
# run (wine_env_up holds it); a run without it does not count as passed.
if ! wine_env_desktop_held; then
  echo "test: the Wine desktop of this run was no longer held at its end" >&2
  status=1
fi
exit "$status"
