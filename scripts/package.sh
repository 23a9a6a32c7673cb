#!/usr/bin/env bash
# Makes the release package in dist/: a zip with scan.exe (Release build,
# without symbols or time stamp), the README and the demo kit, and a SHA-256
# checksum file beside it. Checks before packing that scan.exe imports only
# system DLLs, has no symbols and no time stamp, and has ASLR (64-bit) and NX
# on; fails if not.
#
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
build=build/package
cmake --preset windows -B "$build" -DSCAN_TESTS=OFF >/dev/null
cmake --build "$build" --target scan -j 2

version=$(sed -n 's/^project(Scan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=scan-$version-win64
stage=dist/$name
rm -rf dist
mkdir -p "$stage"
cp "$build/bin/scan.exe" "$stage/scan.exe"  # stripped by the linker in a Release build

# What the image says about itself.
headers=$(x86_64-w64-mingw32-objdump -p "$stage/scan.exe")
fail() { echo "package: $*" >&2; exit 1; }

grep -qE '^Time/Date[[:space:]]+(Thu Jan  1 00:00:00 1970|0+)$' <<<"$headers" ||
  fail "scan.exe carries a time stamp: $(grep '^Time/Date' <<<"$headers")"

grep -q '^\[.*\](sec' <(x86_64-w64-mingw32-objdump -t "$stage/scan.exe" 2>/dev/null) &&
  fail "scan.exe still carries symbols"

# OLEACC and OLEAUT32 (with ole32): the report grid's accessible objects for
# screen readers; part of every Windows.
allowed='^(KERNEL32|ntdll|USER32|GDI32|COMCTL32|comdlg32|msvcrt|ADVAPI32|SHELL32|ole32|OLEACC|OLEAUT32)\.dll$'
imports=$(awk '/DLL Name:/ {print $3}' <<<"$headers")
while read -r dll; do
  [[ $dll =~ $allowed ]] || fail "scan.exe imports $dll, which is not a system DLL"
done <<<"$imports"

characteristics=$((16#$(awk '/^DllCharacteristics/ {print $2}' <<<"$headers")))
for flag in 0x20:HIGH_ENTROPY_VA 0x40:DYNAMIC_BASE 0x100:NX_COMPAT; do
  (((characteristics & ${flag%%:*}) != 0)) || fail "scan.exe lacks ${flag#*:}"
done

cp README.md "$stage/"
scripts/make-demo.sh "$stage/demo" >/dev/null

# The same inputs give the same zip: fixed times, fixed order, no extra fields.
epoch=$(git log -1 --format=%ct 2>/dev/null || echo 946684800)
find "$stage" -exec touch -h -d "@$epoch" {} +
(cd dist && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -X -D -q "$name.zip" -@)
(cd dist && sha256sum "$name.zip" >"$name.zip.sha256")
rm -rf "$stage"

echo "package: dist/$name.zip"
echo "imports: $(tr '\n' ' ' <<<"$imports")"
printf 'DllCharacteristics: 0x%x (ASLR, high-entropy ASLR, NX)\n' "$characteristics"
cat "dist/$name.zip.sha256"
