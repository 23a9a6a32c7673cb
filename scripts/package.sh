#!/usr/bin/env bash
# Makes the release package: dist/scan-<version>-win64.zip and a SHA-256
# checksum file beside it. The zip holds one folder, ready to run as it is:
# scan.exe, the window, and scancli.exe, the same checks from a console or a
# script (Release builds of the `windows` preset, without symbols or time
# stamps); the demo base.vidb beside them, so that the first start works; the
# demo's harmless files in demo\; and README.txt, the user's guide (made from
# package/README.txt: UTF-8 with a byte order mark and CRLF line ends, which
# every Notepad shows well). Checks before packing that each program imports
# only system DLLs, has no symbols and no time stamp, and has ASLR (64-bit)
# and NX on; fails if not.
#
#   scripts/package.sh
#       builds scan and scancli with the windows preset and packs them
#   scripts/package.sh --built BUILD_DIR --out DIR
#       packs what BUILD_DIR (a Release build, already built) holds into DIR;
#       nothing is installed, configured or built
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "package: $*" >&2; exit 1; }

build=
out=dist
while (($#)); do
  case $1 in
    --built) build=${2:?--built needs a build folder}; shift 2 ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    *) fail "unknown argument: $1" ;;
  esac
done
if [ -z "$build" ]; then
  scripts/setup.sh
  build=build/windows
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target scan scancli
fi

# The name says the version the programs were built with: the project's, as
# the build's cache holds it.
cache=$build/CMakeCache.txt
[ -f "$cache" ] || fail "$build is not a build folder"
grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$cache" || fail "$build is not a Release build"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cache")
[ -n "$version" ] || fail "$build holds no project version"
name=scan-$version-win64
stage=$out/$name
# Earlier packages in the folder go, whatever their version; nothing else
# there is touched.
mkdir -p "$out"
rm -rf "$out"/scan-*-win64 "$out"/scan-*-win64.zip "$out"/scan-*-win64.zip.sha256
mkdir "$stage"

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

# The demo's base goes beside the programs, where both look for it; its
# files stay in demo\.
scripts/make-demo.sh "$stage/demo" >/dev/null
mv "$stage/demo/base.vidb" "$stage/base.vidb"

# The guide as Notepad wants it: a byte order mark, CRLF line ends.
{
  printf '\xef\xbb\xbf'
  sed -e "s/@VERSION@/$version/g" -e 's/\r$//' -e 's/$/\r/' package/README.txt
} >"$stage/README.txt"

# The same inputs give the same zip: fixed times, fixed order, no extra fields.
epoch=$(git log -1 --format=%ct 2>/dev/null || echo 946684800)
find "$stage" -exec touch -h -d "@$epoch" {} +
(cd "$out" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -X -D -q "$name.zip" -@)
(cd "$out" && sha256sum "$name.zip" >"$name.zip.sha256")
rm -rf "$stage"

echo "package: $out/$name.zip"
printf '%s' "$summary"
cat "$out/$name.zip.sha256"
