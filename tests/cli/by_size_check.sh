#!/usr/bin/env bash
# A cut by size (cortar -t) read by the tools the world joins numbered sets
# with: cat, 7z x NAME.001, sha256sum -c of its list, its .crc file against
# zlib's CRC-32 (Python), its join scripts run (the .sh by sh, the .bat by
# Wine's cmd for the Windows build), the restore from its first, a middle
# and its last piece with the source's time from the .crc, a set past 999
# pieces, and re-cuts that leave exactly the new set.
#   by_size_check.sh PROGRAM [LOADER]   (LOADER: Wine, for the Windows build)
set -uo pipefail
source "$(dirname "$0")/check_lib.sh"
# The names of the folder, one a line, sorted.
names() { (cd "$1" && ls -A | LC_ALL=C sort); }
mtime() { stat -c %Y "$1"; }

# --- A set of three pieces of 1 MiB, its list, its .crc and its scripts.
name="mi vídeo.avi"
head -c 2500000 /dev/urandom >"$name"
touch -d '2021-06-07 08:09:10 UTC' "$name"
mkdir set
run cortar "$name" -t 1M --guion -o set || fail "cortar -t 1M: $(cat run.out)"
grep -q '^Cortes: 3' run.out || fail "the count was not said: $(cat run.out)"
expected=$(printf '%s\n' "$name.001" "$name.002" "$name.003" "$name.bat" "$name.crc" "$name.sh" "$name.sha256" |
    LC_ALL=C sort)
[ "$(names set)" = "$expected" ] || fail "the set's files: $(names set)"
for n in 001 002; do
    [ "$(stat -c %s "set/$name.$n")" -eq 1048576 ] || fail "piece $n is not 1 MiB"
done
[ "$(stat -c %s "set/$name.003")" -eq $((2500000 - 2 * 1048576)) ] || fail "the last piece does not hold the rest"

(cd set && sha256sum -c --strict --ignore-missing "$name.sha256") >check.out 2>&1 || fail "sha256sum -c: $(cat check.out)"
[ "$(grep -c ': OK$' check.out)" -eq 3 ] || fail "sha256sum did not check the 3 pieces: $(cat check.out)"
cp "$name" set/
(cd set && sha256sum -c --strict "$name.sha256") >check.out 2>&1 || fail "sha256sum -c: $(cat check.out)"
[ "$(grep -c ': OK$' check.out)" -eq 4 ] || fail "sha256sum did not check the 3 pieces and the file: $(cat check.out)"
rm "set/$name"

python3 - "$name" "set/$name.crc" <<'EOF' || fail ".crc file: $(cat -A "set/$name.crc")"
import sys, zlib
source, crc = sys.argv[1], sys.argv[2]
data = open(source, 'rb').read()
text = open(crc, 'rb').read()
assert text.endswith(b'\r\n') and b'\n' not in text.replace(b'\r\n', b''), 'lines must end in CRLF'
fields = dict(line.split('=', 1) for line in text.decode('utf-8').split('\r\n') if line)
assert fields['filename'] == source and fields['filenameutf8'] == source, fields
assert fields['size'] == str(len(data)), fields
assert fields['crc32'] == '%08X' % zlib.crc32(data), fields
assert fields['time'] == '2021-6-7 8:09:10', fields
EOF

run examinar "set/$name.002" || fail "examinar: $(cat run.out)"
grep -q "^Comprobado con: $name.sha256 y $name.crc" run.out || fail "examinar did not find the list and the .crc: $(cat run.out)"
grep -q '^Archivo restaurado: correcto' run.out || fail "examinar did not check the file: $(cat run.out)"

cat "set/$name.001" "set/$name.002" "set/$name.003" | cmp - "$name" || fail "cat of the pieces is not the file"
7z x -oseven "set/$name.001" >seven.out 2>&1 || fail "7z x: $(cat seven.out)"
cmp "seven/$name" "$name" || fail "7z's join is not the file"

for n in 001 002 003; do
    mkdir "back$n"
    run restaurar "set/$name.$n" -o "back$n" || fail "restaurar from .$n: $(cat run.out)"
    cmp "back$n/$name" "$name" || fail "the restore from .$n is not the file"
    [ "$(mtime "back$n/$name")" -eq "$(mtime "$name")" ] || fail "the restore from .$n did not take the .crc's time"
done

# The shell script, where the pieces are, without the original.
mkdir receiver
cp "set/$name".* receiver/
rm "receiver/$name.bat"
sh "receiver/$name.sh" >sh.out 2>&1 || fail "$name.sh: $(cat sh.out)"
cmp "receiver/$name" "$name" || fail "the shell script's join is not the file"
printf 'X' | dd of="receiver/$name.002" bs=1 seek=1000 conv=notrunc status=none
! sh "receiver/$name.sh" >/dev/null 2>&1 || fail "the shell script took a changed piece"

# The batch file, under Wine's cmd (which reads a batch file in the OEM code
# page whatever chcp says, so its names here are ASCII, with the characters
# that cmd treats apart).
if [ -n "$loader" ]; then
    bat="clip 50% & co.bin"
    head -c 300000 /dev/urandom >"$bat"
    mkdir batch
    run cortar "$bat" -t 100K --guion -o batch || fail "cortar for the batch file: $(cat run.out)"
    (cd batch && "$loader" cmd /c call "$bat.bat" >../bat.out 2>&1) || fail "$bat.bat: $(cat bat.out)"
    cmp "batch/$bat" "$bat" || fail "the batch file's join is not the file"
    rm "batch/$bat"
    truncate -s -1 "batch/$bat.003"
    ! (cd batch && "$loader" cmd /c call "$bat.bat" >/dev/null 2>&1) || fail "the batch file took a piece one byte short"
fi

# --- Past 999 pieces: .999, then .1000, .1001, joined by cat, 7z and the restore.
head -c 1001500 /dev/urandom >many.bin
mkdir many
run cortar many.bin -t 1000 -q -o many || fail "cortar -t 1000: $(cat run.out)"
grep -q '^Se escriben 1002 piezas de 1000 bytes (la última de 500)' run.out || fail "the count was not said: $(cat run.out)"
[ "$(ls many | grep -c '^many\.bin\.[0-9]*$')" -eq 1002 ] || fail "not 1002 pieces: $(ls many | tail)"
[ -f many/many.bin.999 ] && [ -f many/many.bin.1000 ] && [ -f many/many.bin.1002 ] && [ ! -f many/many.bin.0999 ] ||
    fail "the numbers past 999: $(ls many | tail -4)"
cat many/many.bin.{001..999} many/many.bin.{1000..1002} | cmp - many.bin || fail "cat past 999 is not the file"
7z x -omany7 many/many.bin.001 >seven.out 2>&1 || fail "7z x past 999: $(cat seven.out)"
cmp many7/many.bin many.bin || fail "7z's join past 999 is not the file"
(cd many && sha256sum -c --quiet --ignore-missing many.bin.sha256) || fail "sha256sum -c past 999"
mkdir manyback
run restaurar many/many.bin.1002 -o manyback || fail "restaurar from .1002: $(cat run.out)"
cmp manyback/many.bin many.bin || fail "the restore past 999 is not the file"

# --- Re-cuts: each leaves exactly the new set, and nothing else changes.
mkdir recut
echo otro >recut/otro.txt
echo mio >"recut/$name.txt"
others=$(names recut)
numbered() { # the files a cut by size of NAME into N pieces writes, with the folder's others
    {
        for ((n = 1; n <= $1; n++)); do printf '%s.%03d\n' "$name" "$n"; done
        printf '%s\n' "$name.crc" "$name.sha256"
        echo "$others"
    } | LC_ALL=C sort
}
run cortar "$name" -t 300K -o recut || fail "cortar -t 300K: $(cat run.out)"
[ "$(names recut)" = "$(numbered 9)" ] || fail "the first cut: $(names recut)"
run cortar "$name" -t 1M -o recut || fail "cortar -t 1M: $(cat run.out)"
[ "$(names recut)" = "$(numbered 3)" ] || fail "a re-cut into fewer pieces: $(names recut)"
run cortar "$name" -t 200K -o recut || fail "cortar -t 200K: $(cat run.out)"
[ "$(names recut)" = "$(numbered 13)" ] || fail "a re-cut into more pieces: $(names recut)"
cat recut/"$name".{001..013} | cmp - "$name" || fail "the re-cut's pieces are not the file"
(cd recut && sha256sum -c --quiet --ignore-missing "$name.sha256") || fail "the re-cut's list"
run cortar "$name" -n 3 -o recut || fail "cortar -n 3: $(cat run.out)"
own=$(printf '%s\n' "1$name.cut" "2$name.cut" "3$name.cut" "$name.cut.sha256" "$others" | LC_ALL=C sort)
[ "$(names recut)" = "$own" ] || fail "an own set in place of a numbered one: $(names recut)"
run cortar "$name" -t 1M -o recut || fail "cortar -t 1M after -n 3: $(cat run.out)"
[ "$(names recut)" = "$(numbered 3)" ] || fail "a numbered set in place of an own one: $(names recut)"
[ "$(cat recut/otro.txt)" = otro ] && [ "$(cat "recut/$name.txt")" = mio ] || fail "another file changed"

# --- A .crc's time= on a set that split wrote, as Open Salamander reads it.
mkdir peer
split -b 400000 -d -a 3 --numeric-suffixes=1 "$name" "peer/$name."
python3 - "$name" "peer/$name.crc" <<'EOF'
import sys, zlib
data = open(sys.argv[1], 'rb').read()
open(sys.argv[2], 'wb').write(('filename=%s\r\nsize=%d\r\ncrc32=%08X\r\ntime=1999-12-31 23:59:58\r\n'
                               % (sys.argv[1], len(data), zlib.crc32(data))).encode('utf-8'))
EOF
mkdir peerback
run restaurar "peer/$name.004" -o peerback || fail "restaurar a split set with a .crc: $(cat run.out)"
cmp "peerback/$name" "$name" || fail "the split set's restore is not the file"
[ "$(mtime "peerback/$name")" -eq "$(date -d '1999-12-31 23:59:58 UTC' +%s)" ] ||
    fail "the restored file has not the .crc's time: $(stat -c %y "peerback/$name")"
echo "by-size checks passed"
