#!/usr/bin/env bash
# Makes a demo kit in the given folder (default: demo/): a base.vidb of five
# harmless records of our own, and a few small files, some of which carry
# those records at the probe offsets. Nothing in it is or resembles malware.
#
#   scripts/make-demo.sh [FOLDER]
#
# Expected: 5 records in the base; 5 findings over the 6 files.
set -euo pipefail
dir=${1:-demo}
mkdir -p "$dir"

record() { printf 'DEMO.SIGNATURE.No.%s.' "$1"; }  # exactly 20 bytes

# make_file NAME SIZE [OFFSET RECORD]...
make_file() {
  local name=$1 size=$2
  shift 2
  head -c "$size" /dev/zero | tr '\0' '.' >"$dir/$name"
  while (($#)); do
    record "$2" | dd of="$dir/$name" bs=1 seek="$1" conv=notrunc status=none
    shift 2
  done
  truncate -s "$size" "$dir/$name"  # a record planted near the end must not lengthen the file
}

rm -f "$dir/base.vidb"
for n in 1 2 3 4 5; do record "$n" >>"$dir/base.vidb"; done

make_file clean.exe 12000                          # no record anywhere
make_file dropper.exe 40000 2000 2                 # record 2 at the second probe
make_file twice.dll 20000 135 1 7000 3             # records 1 and 3
make_file driver.sys 10020 10000 5                 # the last probe just fits
make_file tiny.com 90 40 4                         # too small to be probed
make_file shifted.exe 10019 7000 4 10000 5         # record 4; the last probe is cut off
echo "demo kit in $dir: base.vidb ($(($(stat -c %s "$dir/base.vidb") / 20)) records) and $(ls "$dir" | grep -vc base.vidb) files"
