#!/usr/bin/env bash
# Makes the release package in dist/: a zip with scan.exe, the window, and
# scancli.exe, the same checks from a console or a script (Release builds,
# without symbols or time stamps), the README and the demo kit, and a SHA-256
# checksum file beside it. Checks before packing that each program imports
# only system DLLs, has no symbols and no time stamp, and has ASLR (64-bit)
# and NX on; fails if not.
#
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
build=build/package
cmake --preset windows -B "$build" -DSCAN_TESTS=OFF >/dev/null
cmake --build "$build" --target scan scancli -j 2

version=$(sed -n 's/^project(Scan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=scan-$version-win64
stage=dist/$name
rm -rf dist
mkdir -p "$stage"
fail() { echo "package: $*" >&2; exit 1; }

# Copies a program into the package and checks what its image says about
# itself; its imports and characteristics are printed at the end.
summary=
add_program() {
  local exe=$1 headers imports characteristics flag
  cp "$build/bin/$exe" "$stage/$exe"  # stripped by the linker in a Release build
  headers=$(x86_64-w64-mingw32-objdump -p "$stage/$exe")

  grep -qE '^Time/Date[[:space:]]+(Thu Jan  1 00:00:00 1970|0+)$' <<<"$headers" ||
    fail "$exe carries a time stamp: $(grep '^Time/Date' <<<"$headers")"

  grep -q '^\[.*\](sec' <(x86_64-w64-mingw32-objdump -t "$stage/$exe" 2>/dev/null) &&
    fail "$exe still carries symbols"

  # OLEACC and OLEAUT32 (with ole32): the report grid's accessible objects
  # for screen readers; part of every Windows.
  local allowed='^(KERNEL32|ntdll|USER32|GDI32|COMCTL32|comdlg32|msvcrt|ADVAPI32|SHELL32|ole32|OLEACC|OLEAUT32)\.dll$'
  imports=$(awk '/DLL Name:/ {print $3}' <<<"$headers")
  while read -r dll; do
    [[ $dll =~ $allowed ]] || fail "$exe imports $dll, which is not a system DLL"
  done <<<"$imports"

  characteristics=$((16#$(awk '/^DllCharacteristics/ {print $2}' <<<"$headers")))
  for flag in 0x20:HIGH_ENTROPY_VA 0x40:DYNAMIC_BASE 0x100:NX_COMPAT; do
    (((characteristics & ${flag%%:*}) != 0)) || fail "$exe lacks ${flag#*:}"
  done
  summary+="$exe imports: $(tr '\n' ' ' <<<"$imports")"$'\n'
  summary+=$(printf '%s DllCharacteristics: 0x%x (ASLR, high-entropy ASLR, NX)' "$exe" "$characteristics")$'\n'
}
add_program scan.exe
add_program scancli.exe

cp README.md "$stage/"
scripts/make-demo.sh "$stage/demo" >/dev/null

# The same inputs give the same zip: fixed times, fixed order, no extra fields.
epoch=$(git log -1 --format=%ct 2>/dev/null || echo 946684800)
find "$stage" -exec touch -h -d "@$epoch" {} +
(cd dist && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -X -D -q "$name.zip" -@)
(cd dist && sha256sum "$name.zip" >"$name.zip.sha256")
rm -rf "$stage"

echo "package: dist/$name.zip"
printf '%s' "$summary"
cat "dist/$name.zip.sha256"
