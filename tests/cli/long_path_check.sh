#!/usr/bin/env bash
# A folder whose path is longer than PATH_MAX (4096 bytes), where `split`
# and `cat` work: talvador-cli restores there the set that GNU split writes
# there, cuts there a file that `cat` then joins, examines there, and says
# of a name that no such folder holds that it is missing, byte for byte as
# the tools see it. Native only (Wine reaches no such path).
#   long_path_check.sh PROGRAM
set -uo pipefail
program=$1
base=$(mktemp -d "${TMPDIR:-/tmp}/talvador-long.XXXXXX")
trap 'rm -rf "$base"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
run() { "$program" "$@" >"$base/run.out" 2>&1; }

# Folder by folder, relative to the last, as only a relative path reaches it.
level=$(printf 'd%.0s' $(seq 200))
cd "$base" || exit 1
deep=$base
while [ ${#deep} -le 4300 ]; do
    mkdir "$level" && cd "$level" || fail "cannot make the folders"
    deep=$deep/$level
done
[ ${#deep} -gt 4096 ] || fail "the folder's path is not past PATH_MAX"

head -c 300000 /dev/urandom >v.bin
split -b 100000 -d -a 3 --numeric-suffixes=1 v.bin v.bin. || fail "split"
mv v.bin original.bin
run restaurar "$deep/v.bin.002" -o "$deep" || fail "restaurar: $(cat "$base/run.out")"
cmp -s v.bin original.bin || fail "the restored file is not the one split cut"

run cortar "$deep/original.bin" -n 3 -o "$deep" || fail "cortar: $(cat "$base/run.out")"
cat 1original.bin.cut 2original.bin.cut 3original.bin.cut | cmp -s - original.bin ||
    fail "cat of the cut's pieces is not the file"
sha256sum -c --quiet original.bin.cut.sha256 >/dev/null 2>&1 || fail "sha256sum -c of the cut's list"
run examinar "$deep/1original.bin.cut" || fail "examinar: $(cat "$base/run.out")"

# A piece that is not there is missing, not "too long".
! run restaurar "$deep/5otro.bin.cut" -o "$deep" || fail "restaurar took a missing piece"
grep -q 'no existe' "$base/run.out" || fail "a missing piece not said missing: $(cat "$base/run.out")"
echo "passed"
