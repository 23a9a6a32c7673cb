#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, if missing,
# and any further packages named on the command line (the benchmarks name
# theirs). Safe to run again; does nothing when all is there.
#
#   scripts/setup.sh [PACKAGE...]
set -euo pipefail

# wine64-preloader is only suggested by Debian's wine64, but without it about
# one Wine process in 8,000 dies at launch (docs/wine-launch-death.md).
# fuse3 and python3-fusepy: the window's test mounts a share whose reads do
# not return (tests/ui/stuck_share.py).
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev googletest python3
  g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  wine wine64 wine64-preloader xvfb x11-utils xdotool imagemagick locales zip
  fuse3 python3-fusepy
  "$@"
)

# Installing and making the locale need root; run as anyone else, both go
# through sudo.
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  # No package may start a service while we install (ClamAV's would go and
  # fetch a database), so starts are denied for the time being.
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

# Wine decodes Linux file names with the locale's charset, and picks the
# Cyrillic bitmap fonts only under a Russian locale.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  "${sudo_cmd[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
