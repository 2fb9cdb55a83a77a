#!/usr/bin/env bash
# Makes the piece sets that other splitters write, for the restore tests,
# each with the tool that writes it:
#   DIR/hoz      a ".0" set by hoz: a source of 12 pieces whose later pieces 3
#                and 6 begin with "?" and "??" (data that only looks like a
#                header), cut into DIR/hoz/pieces
#   DIR/split    peli.mkv cut by split -d into peli.mkv.001 to .004 (as
#                HJSplit, lxsplit and 7-Zip's "Split" write them), and the
#                ".crc" file that Total Commander writes for it (CRLF)
#   DIR/7z       a 7-Zip archive in volumes a.7z.001 to .005, and a.7z the
#                volumes joined by cat
#   DIR/7z-many  an archive in 1003 volumes, .999 followed by .1000, and
#                big.7z joined by cat
#   DIR/split-d/N  f.iso (1,000,003 bytes) cut by split -d without
#                --numeric-suffixes=1, which numbers from 0, in 100,000-byte
#                slices with N = 2, 3 and 4 digits (f.iso.00, f.iso.000,
#                f.iso.0000, ...)
#   DIR/resplit  a folder where f.bin (100,000 bytes) was cut twice, in
#                20,000-byte slices and then in 40,000: .004 and .005 are
#                left from the first
#   DIR/tc       fotos.zip cut as Total Commander names the pieces:
#                fotos.001, ... beside fotos.crc with filename=fotos.zip (CRLF)
#   DIR/hoz-marks  a ".0" set by hoz whose fourth piece's data begins with
#                "?????", as a header does
#   DIR/crc-names/N  fotos.zip (250,000 bytes) cut by split into
#                fotos.zip.001 to .003, beside a fotos.zip.crc of the right
#                size (and CRC-32, or 00000000) whose filename= names a file
#                of the set itself: N = piece (fotos.zip.001), crc
#                (fotos.zip.crc itself, unchecked), later (fotos.zip.003,
#                unchecked); source.bin one level up
#   DIR/split-n  source.bin (100,000 bytes) cut by split -n 3 into chunks
#                (f.bin.001 to .003: 33,333, 33,333 and 33,334 bytes), by
#                split -n 7 into letters (f.iso.aa to .ag), and in n-leftover
#                a folder cut by split -n 4 and then by split -n 3
#   DIR/split-wide  source.bin (100,500 bytes) cut by split -d -b 1000,
#                which widens: f.00 to f.89, then f.9000 to f.9010
#   DIR/split-letters  source.bin (651,500 bytes) cut by split -b 1000, in
#                letters that widen: f.iso.aa to .yz, then .zaaa and .zaab
#   DIR/split-a4  source.bin (1,200,000 bytes) cut by split -a 4
#                --numeric-suffixes=1 into 100,000-byte slices f.bin.0001 to
#                .0012
#   DIR/raw-d1   source.bin (450,000 bytes) cut by split -d -a 1 into
#                f.bin.0 to .4 (a ".0" set without headers): its first and its
#                fourth piece begin with "?????"
#   DIR/raw-hoz  source.bin (30,045 bytes), itself the one piece hoz made of
#                a 30,000-byte file, cut by split -d -a 1 -b 10000 into
#                f.bin.0 to .3: its first piece begins with hoz's header
#   DIR/lists/FORM  an own set of v.bin (1v.bin.cut to 3v.bin.cut, slices
#                by split -n 3) and its list v.bin.cut.sha256 as sha256sum
#                writes it (text, binary, tag, ./name) or as sha256sum -c
#                reads it (one blank, a tab, comment lines), each form
#                checked with sha256sum -c here
set -euo pipefail
dir=$1
for tool in hoz split 7z python3; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done
rm -rf "$dir"
mkdir -p "$dir/split-n/n-leftover" "$dir/split-wide" "$dir/split-letters" "$dir/split-a4" "$dir/raw-d1"
mkdir -p "$dir/hoz/pieces" "$dir/split" "$dir/7z/vol" "$dir/7z-many/vol" "$dir/resplit" "$dir/tc" \
    "$dir/hoz-marks/pieces"

# The .crc file that Total Commander writes: crc_file SOURCE CRC NAME [unchecked]
# (crc32=00000000 with a fourth argument)
crc_file() {
    python3 - "$@" <<'PY'
import sys, zlib
data = open(sys.argv[1], "rb").read()
crc32 = 0 if len(sys.argv) > 4 else zlib.crc32(data)
with open(sys.argv[2], "wb") as crc:
    crc.write(b"filename=%s\r\nsize=%d\r\ncrc32=%08X\r\n" % (sys.argv[3].encode(), len(data), crc32))
PY
}

piece=102400
head -c 1234567 /dev/urandom >"$dir/hoz/source.bin"
printf '?' | dd of="$dir/hoz/source.bin" bs=1 seek=$((3 * piece)) conv=notrunc status=none
printf '??' | dd of="$dir/hoz/source.bin" bs=1 seek=$((6 * piece)) conv=notrunc status=none
hoz -c 100K -o "$dir/hoz/pieces" "$dir/hoz/source.bin" >/dev/null

head -c 1000000 /dev/urandom >"$dir/split/source.bin"
split -b 300000 -d -a 3 --numeric-suffixes=1 "$dir/split/source.bin" "$dir/split/peli.mkv."
crc_file "$dir/split/source.bin" "$dir/split/peli.mkv.crc" peli.mkv

head -c 900000 /dev/urandom >"$dir/7z/a.bin"
(cd "$dir/7z/vol" && 7z a -v200k -mx0 -bd a.7z ../a.bin >/dev/null)
cat "$dir/7z/vol/"a.7z.* >"$dir/7z/a.7z"

head -c 1002000 /dev/urandom >"$dir/7z-many/big.bin"
(cd "$dir/7z-many/vol" && 7z a -v1000b -mx0 -bd big.7z ../big.bin >/dev/null)
ls "$dir/7z-many/vol/"big.7z.* | sort -V | xargs cat >"$dir/7z-many/big.7z"

for digits in 2 3 4; do
    mkdir -p "$dir/split-d/$digits"
    head -c 1000003 /dev/urandom >"$dir/split-d/$digits/source.bin"
    split -d -a "$digits" -b 100000 "$dir/split-d/$digits/source.bin" "$dir/split-d/$digits/f.iso."
done

head -c 100000 /dev/urandom >"$dir/resplit/source.bin"
split -b 20000 -d -a 3 --numeric-suffixes=1 "$dir/resplit/source.bin" "$dir/resplit/f.bin."
split -b 40000 -d -a 3 --numeric-suffixes=1 "$dir/resplit/source.bin" "$dir/resplit/f.bin."

head -c 250000 /dev/urandom >"$dir/tc/fotos.zip"
split -b 100000 -d -a 3 --numeric-suffixes=1 "$dir/tc/fotos.zip" "$dir/tc/fotos."
crc_file "$dir/tc/fotos.zip" "$dir/tc/fotos.crc" fotos.zip
mv "$dir/tc/fotos.zip" "$dir/tc/source.bin"

head -c 400000 /dev/urandom >"$dir/hoz-marks/source.bin"
printf '?????' | dd of="$dir/hoz-marks/source.bin" bs=1 seek=$((3 * piece)) conv=notrunc status=none
hoz -c 100K -o "$dir/hoz-marks/pieces" "$dir/hoz-marks/source.bin" >/dev/null

mkdir -p "$dir/crc-names"
head -c 250000 /dev/urandom >"$dir/crc-names/source.bin"
for case in piece:fotos.zip.001 crc:fotos.zip.crc:unchecked later:fotos.zip.003:unchecked; do
    IFS=: read -r name given unchecked <<<"$case"
    mkdir -p "$dir/crc-names/$name"
    split -b 100000 -d -a 3 --numeric-suffixes=1 "$dir/crc-names/source.bin" "$dir/crc-names/$name/fotos.zip."
    crc_file "$dir/crc-names/source.bin" "$dir/crc-names/$name/fotos.zip.crc" "$given" $unchecked
done
head -c 100000 /dev/urandom >"$dir/split-n/source.bin"
split -n 3 -d -a 3 --numeric-suffixes=1 "$dir/split-n/source.bin" "$dir/split-n/f.bin."
split -n 7 "$dir/split-n/source.bin" "$dir/split-n/f.iso."
split -n 4 -d -a 3 --numeric-suffixes=1 "$dir/split-n/source.bin" "$dir/split-n/n-leftover/f.bin."
split -n 3 -d -a 3 --numeric-suffixes=1 "$dir/split-n/source.bin" "$dir/split-n/n-leftover/f.bin."

head -c 100500 /dev/urandom >"$dir/split-wide/source.bin"
split -d -b 1000 "$dir/split-wide/source.bin" "$dir/split-wide/f."

head -c 651500 /dev/urandom >"$dir/split-letters/source.bin"
split -b 1000 "$dir/split-letters/source.bin" "$dir/split-letters/f.iso."

head -c 1200000 /dev/urandom >"$dir/split-a4/source.bin"
split -a 4 --numeric-suffixes=1 -b 100000 "$dir/split-a4/source.bin" "$dir/split-a4/f.bin."

head -c 450000 /dev/urandom >"$dir/raw-d1/source.bin"
printf '?????' | dd of="$dir/raw-d1/source.bin" bs=1 conv=notrunc status=none
printf '?????' | dd of="$dir/raw-d1/source.bin" bs=1 seek=300000 conv=notrunc status=none
split -d -a 1 -b 100000 "$dir/raw-d1/source.bin" "$dir/raw-d1/f.bin."

mkdir -p "$dir/raw-hoz/hoz"
head -c 30000 /dev/urandom >"$dir/raw-hoz/d.bin"
hoz -c 100K -o "$dir/raw-hoz/hoz" "$dir/raw-hoz/d.bin" >/dev/null
mv "$dir/raw-hoz/hoz/d.bin.0" "$dir/raw-hoz/source.bin"
rm -r "$dir/raw-hoz/hoz" "$dir/raw-hoz/d.bin"
split -d -a 1 -b 10000 "$dir/raw-hoz/source.bin" "$dir/raw-hoz/f.bin."

# An own set's list in each form: list FORM COMMAND...
head -c 250000 /dev/urandom >"$dir/v.bin"
list() {
    local form=$1
    shift
    mkdir -p "$dir/lists/$form"
    (
        cd "$dir/lists/$form"
        cp ../../v.bin v.bin
        split -n 3 -d -a 1 --numeric-suffixes=1 v.bin piece.
        for n in 1 2 3; do mv "piece.$n" "${n}v.bin.cut"; done
        "$@" >v.bin.cut.sha256
        sha256sum -c --strict --quiet v.bin.cut.sha256
        mv v.bin source.bin
    )
}
pieces=(1v.bin.cut 2v.bin.cut 3v.bin.cut v.bin)
list text sha256sum "${pieces[@]}"
list binary sha256sum -b "${pieces[@]}"
list tag sha256sum --tag "${pieces[@]}"
list dot-slash sha256sum "${pieces[@]/#/./}"
list one-blank sh -c 'sha256sum "$@" | sed "s/  / /"' - "${pieces[@]}"
list tab sh -c 'sha256sum "$@" | sed "s/  /\t/"' - "${pieces[@]}"
list comments sh -c 'echo "# SHA-256 of v.bin and its pieces"; sha256sum "$@" | sed "2i # the second piece"' - "${pieces[@]}"
rm "$dir/v.bin"
