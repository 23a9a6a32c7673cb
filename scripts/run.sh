#!/usr/bin/env bash
# Builds the Windows program and starts it, under Wine, in a demo folder
# beside a demo signature base and a few harmless files that it detects.
# Choose the files with the folder button, then press Начать.
#
# Uses the X display in DISPLAY if there is one; otherwise starts a virtual
# one (Xvfb) and says how to look at it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target scan

rm -rf demo
scripts/make-demo.sh demo
cp build/windows/bin/scan.exe demo/

source scripts/wine-env.sh
# Set before anything starts, so that a start that fails half-way (Xvfb up,
# Wine not) still ends what it started.
trap wine_env_down EXIT
wine_env_up build/windows
echo "scan.exe is running on display $DISPLAY (close its window to end)."
[ -z "${_WINE_ENV_XVFB_PID:-}" ] || echo "That display is virtual: look at it with 'import -display $DISPLAY -window root shot.png'."
cd demo && wine scan.exe
