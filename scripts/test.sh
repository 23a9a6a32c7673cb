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
# Now and then a Wine process dies at launch, before the test's first line
# runs (no output, about 10 ms); such a test gets one more run. A test that
# really fails, fails both times.
ctest --preset windows -j "$(nproc)" --repeat until-pass:2
