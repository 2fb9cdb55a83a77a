#!/usr/bin/env bash
# Makes ".0" piece sets with hoz, a real splitter of that family, for the
# restore tests: a source of 12 pieces whose later pieces 3 and 6 begin with
# "?" and "??" (data that only looks like a header), cut into DIR/pieces.
set -euo pipefail
dir=$1
command -v hoz >/dev/null || { echo "hoz is not installed (apt-get install hoz)" >&2; exit 1; }
rm -rf "$dir"
mkdir -p "$dir/pieces"
piece=102400
head -c 1234567 /dev/urandom >"$dir/source.bin"
printf '?' | dd of="$dir/source.bin" bs=1 seek=$((3 * piece)) conv=notrunc status=none
printf '??' | dd of="$dir/source.bin" bs=1 seek=$((6 * piece)) conv=notrunc status=none
hoz -c 100K -o "$dir/pieces" "$dir/source.bin" >/dev/null
ls "$dir/pieces" | wc -l
