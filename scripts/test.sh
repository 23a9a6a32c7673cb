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
status=0
ctest --preset windows -j "$(nproc)" --timeout 120 || status=$?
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
