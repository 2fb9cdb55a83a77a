#!/usr/bin/env bash
# talvador-cli's recovery data judged by Debian's par2 itself: what the cut
# writes passes `par2 verify` and `par2 repair` rebuilds from it; `reparar`
# rebuilds lost, damaged, truncated and longer pieces from our files and from
# files that `par2 create` wrote; more losses than covered are refused with
# the pieces named; a re-cut replaces the recovery files with the set.
#   par2_check.sh PROGRAM [LOADER]   (LOADER: Wine, for the Windows build)
set -uo pipefail
source "$(dirname "$0")/check_lib.sh"
# par2 on one thread: its threads spin on a busy machine.
par2q() { par2 "$1" -q -t1 "${@:2}" >par2.out 2>&1; }

# restaurar PIECE into a fresh out/, which then holds data.bin with ORIGINAL's
# bytes, and the output names REBUILT as rebuilt from the recovery data.
#   restores_rebuilding PIECE ORIGINAL REBUILT WHAT   (WHAT: the case, for a failure)
restores_rebuilding() {
    rm -rf out && mkdir out
    run restaurar "$1" -o out || fail "restaurar $4: $(cat run.out)"
    cmp -s out/data.bin "$2" || fail "$4: the restored file is not the original"
    grep -q "Reconstruida con los datos de recuperación: $3" run.out || fail "$4: $(cat run.out)"
}

name="mi vídeo.avi"
piece() { echo "$1$name.cut"; }
head -c 3000003 /dev/urandom >"$name"
mkdir -p orig

# -r 1: the index and one volume, which par2 verifies and repairs from.
run cortar "$name" -n 5 -r 1 || fail "cortar -r 1: $(cat run.out)"
for f in "$name.cut.par2" "$name.cut.vol0+1.par2" "$name.cut.sha256"; do
    [ -f "$f" ] || fail "no $f: $(ls)"
done
[ ! -e "$name.cut.vol1+1.par2" ] || fail "-r 1 wrote a second volume"
[ -z "$(ls | grep '\.tmp$')" ] || fail "temporary files left: $(ls)"
cp -- *"$name.cut" orig/
par2q verify "$name.cut.par2" || fail "par2 verify: $(cat par2.out)"
rm -- "$(piece 3)"
par2q repair "$name.cut.par2" || fail "par2 repair: $(cat par2.out)"
cmp -s "$(piece 3)" "orig/$(piece 3)" || fail "par2 repair did not rebuild piece 3"
rm -f -- *.1  # par2 repair's copies of damaged files

# reparar: a lost piece, then flipped bytes, a truncated piece, a longer one.
rm -- "$(piece 2)"
run reparar "$(piece 1)" || fail "reparar a lost piece: $(cat run.out)"
grep -q "Reconstruida: $(piece 2)" run.out || fail "reparar did not name what it rebuilt: $(cat run.out)"
cmp -s "$(piece 2)" "orig/$(piece 2)" || fail "reparar did not rebuild piece 2"
printf 'XY' | dd of="$(piece 4)" bs=1 seek=12345 conv=notrunc status=none
run reparar "$(piece 4)" || fail "reparar flipped bytes: $(cat run.out)"
cmp -s "$(piece 4)" "orig/$(piece 4)" || fail "reparar did not mend piece 4"
truncate -s 500000 "$(piece 5)"
# A loss that the data covers leaves the set proven: examinar exits 0.
run examinar "$(piece 1)" || fail "examinar of a covered loss did not exit 0: $(cat run.out)"
grep -q "Se pueden reconstruir" run.out || fail "examinar did not say the loss is covered: $(cat run.out)"
grep -q "$(piece 5)" run.out || fail "examinar did not name the truncated piece: $(cat run.out)"
run reparar "$(piece 5)" || fail "reparar a truncated piece: $(cat run.out)"
cmp -s "$(piece 5)" "orig/$(piece 5)" || fail "reparar did not rebuild the truncated piece"
printf 'more' >>"$(piece 1)"
run reparar "$(piece 1)" || fail "reparar a longer piece: $(cat run.out)"
cmp -s "$(piece 1)" "orig/$(piece 1)" || fail "reparar did not cut the longer piece back"
run reparar "$(piece 1)" || fail "reparar a whole set: $(cat run.out)"
grep -q "nada que reparar" run.out || fail "reparar of a whole set: $(cat run.out)"
par2q verify "$name.cut.par2" || fail "par2 verify after reparar: $(cat par2.out)"

# More losses than covered: refused, every lost piece named, nothing written.
rm -- "$(piece 1)" "$(piece 4)"
before=$(ls)
! run reparar "$(piece 2)" || fail "reparar rebuilt two pieces from one volume"
grep -q "$(piece 1), $(piece 4)" run.out || fail "the refusal did not name both pieces: $(cat run.out)"
grep -q "reconstruyen 1 pieza" run.out || fail "the refusal did not say how many it rebuilds: $(cat run.out)"
[ "$(ls)" = "$before" ] || fail "a refused repair changed the folder: $(ls)"

# -r 2 replaces the set, its recovery files included: two lost pieces rebuilt,
# by us and by par2.
cp orig/* .
run cortar "$name" -n 5 -r 2 || fail "cortar -r 2: $(cat run.out)"
[ -f "$name.cut.vol1+1.par2" ] || fail "-r 2 wrote no second volume: $(ls)"
par2q verify "$name.cut.par2" || fail "par2 verify of -r 2: $(cat par2.out)"
rm -- "$(piece 1)" "$(piece 5)"
run reparar "$(piece 3)" || fail "reparar two lost pieces: $(cat run.out)"
for n in 1 5; do cmp -s "$(piece $n)" "orig/$(piece $n)" || fail "reparar did not rebuild piece $n of two"; done
rm -- "$(piece 2)" "$(piece 3)"
par2q repair "$name.cut.par2" || fail "par2 repair of two pieces: $(cat par2.out)"
for n in 2 3; do cmp -s "$(piece $n)" "orig/$(piece $n)" || fail "par2 did not rebuild piece $n of two"; done
# Flipped bytes in one piece and another truncated: par2 repair mends both
# from our two volumes.
printf 'XY' | dd of="$(piece 2)" bs=1 seek=54321 conv=notrunc status=none
truncate -s 123456 "$(piece 4)"
par2q repair "$name.cut.par2" || fail "par2 repair of a flipped and a truncated piece: $(cat par2.out)"
for n in 2 4; do cmp -s "$(piece $n)" "orig/$(piece $n)" || fail "par2 did not mend piece $n"; done
rm -f -- *.1  # par2 repair's copies of damaged files

# A damaged index beside a whole set: noted, the volumes serve, and the
# restore of the whole set goes on, noting it; examinar names it too. A
# damaged slice inside a volume is left to the rebuild that needs it (the
# restore of a whole set reads no slice), a volume cut short is noted.
head -c 100 /dev/urandom >"$name.cut.par2"
mkdir out
run restaurar "$(piece 1)" -o out || fail "restaurar beside a damaged index: $(cat run.out)"
cmp -s "out/$name" "$name" || fail "the restore beside a damaged index"
grep -q "Datos de recuperación dañados (no se usan): $name.cut.par2" run.out ||
    fail "the restore did not note the damaged index: $(cat run.out)"
grep -q "Restaurado con éxito" run.out || fail "the restore beside a damaged index: $(cat run.out)"
grep -q "vol1+1.par2" run.out && fail "the restore noted a whole volume: $(cat run.out)"
run examinar "$(piece 1)" || fail "examinar beside a damaged index: $(cat run.out)"
grep -q "dañados (no se usan): $name.cut.par2" run.out || fail "examinar did not name the damaged index: $(cat run.out)"
cp "$name.cut.vol1+1.par2" vol.keep
truncate -s 300000 "$name.cut.vol1+1.par2"
: >"$name.cut.par2"
rm out/*
run restaurar "$(piece 1)" -o out || fail "restaurar beside an empty index and a short volume: $(cat run.out)"
grep -q "dañados (no se usan): $name.cut.par2" run.out || fail "the empty index was not noted: $(cat run.out)"
grep -q "dañados (no se usan): $name.cut.vol1+1.par2" run.out || fail "the short volume was not noted: $(cat run.out)"
grep -q "dañados (no se usan): $name.cut.vol0+1.par2" run.out && fail "a whole volume was noted: $(cat run.out)"
cmp -s "out/$name" "$name" || fail "the restore beside an empty index"
run examinar "$(piece 1)" || fail "examinar beside an empty index: $(cat run.out)"
grep -q "dañados (no se usan): $name.cut.par2" run.out || fail "examinar did not name the empty index: $(cat run.out)"
mv vol.keep "$name.cut.vol1+1.par2"
head -c 100 /dev/urandom >"$name.cut.par2"
rm -- "$(piece 2)"
run reparar "$(piece 1)" || fail "reparar with a damaged index: $(cat run.out)"
grep -q "dañados (no se usan): $name.cut.par2" run.out || fail "the damaged index was not noted: $(cat run.out)"
cmp -s "$(piece 2)" "orig/$(piece 2)" || fail "reparar with a damaged index did not rebuild"

# The restore rebuilds into the restored file, never in the pieces' folder:
# a lost piece, a damaged one; more losses than covered refused, named.
rm -f out/*
rm -- "$(piece 4)"
before=$(ls)
run restaurar "$(piece 1)" -o out || fail "restaurar with a lost piece: $(cat run.out)"
cmp -s "out/$name" "$name" || fail "the restore with a lost piece"
grep -q "Reconstruida con los datos de recuperación: $(piece 4)" run.out || fail "the restore did not name what it rebuilt: $(cat run.out)"
grep -q "Restaurado con éxito" run.out || fail "the proven rebuild did not say 'con éxito': $(cat run.out)"
[ "$(ls)" = "$before" ] || fail "the restore wrote in the pieces' folder: $(ls)"
[ -z "$(ls out | grep -v "^$name\$")" ] || fail "the restore left $(ls out)"
rm out/*
printf 'XY' | dd of="$(piece 3)" bs=1 seek=4321 conv=notrunc status=none
truncate -s 1000 "$(piece 5)"
run examinar "$(piece 1)"
[ $? -eq 1 ] || fail "examinar of more losses than covered did not exit 1: $(cat run.out)"
grep -q "$(piece 3)\".*$(piece 4)\".*$(piece 5)" run.out || fail "examinar did not name the three pieces: $(cat run.out)"
grep -q "reconstruyen 2 de los 3" run.out || fail "examinar did not say how many it rebuilds: $(cat run.out)"
! run restaurar "$(piece 1)" -o out || fail "restaurar rebuilt three pieces from two volumes"
grep -q "$(piece 3)\".*$(piece 4)\".*$(piece 5)" run.out || fail "the refusal did not name the three pieces: $(cat run.out)"
grep -q "reconstruyen 2 de los 3" run.out || fail "the refusal did not say how many it rebuilds: $(cat run.out)"
cp "orig/$(piece 5)" .
[ -z "$(ls out)" ] || fail "a refused restore left $(ls out)"
cp "orig/$(piece 4)" .
run restaurar "$(piece 1)" -o out || fail "restaurar with a damaged piece: $(cat run.out)"
cmp -s "out/$name" "$name" || fail "the restore with a damaged piece"
grep -q "Reconstruida con los datos de recuperación: $(piece 3)" run.out || fail "the restore did not name the damaged piece: $(cat run.out)"
cp "orig/$(piece 3)" .
rm out/*

# A re-cut without recovery takes the earlier recovery files away with the set.
run cortar "$name" -n 5 || fail "cortar -r 0: $(cat run.out)"
[ -z "$(ls | grep '\.par2$')" ] || fail "the earlier recovery files stayed: $(ls)"

# par2 create's own files, many small slices: damaged bytes rebuilt by reparar.
run cortar "$name" -n 3 --sin-suma || fail "cortar -n 3: $(cat run.out)"
cp -- *"$name.cut" orig/
par2q create -r10 theirs.par2 "$(piece 1)" "$(piece 2)" "$(piece 3)" || fail "par2 create: $(cat par2.out)"
printf 'XYZ' | dd of="$(piece 2)" bs=1 seek=70000 conv=notrunc status=none
truncate -s 900000 "$(piece 3)"
run reparar "$(piece 2)" || fail "reparar from par2 create's files: $(cat run.out)"
for n in 2 3; do cmp -s "$(piece $n)" "orig/$(piece $n)" || fail "reparar did not rebuild piece $n from par2's files"; done
printf 'XYZ' | dd of="$(piece 1)" bs=1 seek=5000 conv=notrunc status=none
run restaurar "$(piece 1)" -o out || fail "restaurar from par2 create's files: $(cat run.out)"
cmp -s "out/$name" "$name" || fail "the restore from par2 create's files"
rm -- "$(piece 1)"
! run reparar "$(piece 2)" || fail "reparar rebuilt a whole piece from 10 % of recovery data"
grep -q "bloques perdidos" run.out || fail "the refusal did not count slices: $(cat run.out)"

# Recovery data of another file of the same name and sizes: what it rebuilds
# is unlike the set's list, and the restore says so, writing nothing.
mkdir other
head -c 3000003 /dev/urandom >"other/$name"
(cd other && run2() { ${loader:+"$loader"} "$program" "$@" >/dev/null 2>&1; } && run2 cortar "$name" -n 3 --sin-suma) ||
    fail "cortar the other file"
run cortar "$name" -n 3 || fail "cortar -n 3 with its list: $(cat run.out)"
rm -f -- *.par2
(cd other && par2q create -s1000004 -c3 -n1 theirs.par2 "$(piece 1)" "$(piece 2)" "$(piece 3)") ||
    fail "par2 create of the other file: $(cat other/par2.out)"
mv other/*.par2 .
rm -- "$(piece 2)"
rm -rf out && mkdir out
! run restaurar "$(piece 1)" -o out || fail "restaurar took another file's recovery data"
grep -q "no coincide" run.out || fail "the restore did not say the rebuilt file is unlike its list: $(cat run.out)"
[ -z "$(ls out)" ] || fail "the refused restore left $(ls out)"

# A set without a list, its recovery volume damaged: noted by examinar, and
# the whole set restored all the same; with a piece lost and no usable
# recovery data, refused as before.
rm -f -- *.par2 *.sha256
run cortar "$name" -n 3 -r 1 --sin-suma || fail "cortar --sin-suma -r 1: $(cat run.out)"
printf 'XYZ' | dd of="$name.cut.vol0+1.par2" bs=1 seek=500000 conv=notrunc status=none
run examinar "$(piece 1)" || fail "examinar beside a damaged volume: $(cat run.out)"
grep -q "dañados (no se usan): $name.cut.vol0+1.par2" run.out || fail "examinar did not note the damaged volume: $(cat run.out)"
grep -q "(0 bloques de recuperación)" run.out || fail "examinar counted a damaged slice: $(cat run.out)"
grep -q "Comprobado con: $name.cut.par2" run.out || fail "examinar did not say the recovery data proves the set: $(cat run.out)"
rm -rf out && mkdir out
run restaurar "$(piece 1)" -o out || fail "restaurar beside a damaged volume: $(cat run.out)"
cmp -s "out/$name" "$name" || fail "the restore beside a damaged volume"
rm "$(piece 3)" out/*
run examinar "$(piece 1)"
[ $? -eq 1 ] || fail "examinar of a lost last piece and no usable recovery data did not exit 1: $(cat run.out)"
grep -q "$(piece 3)" run.out || fail "examinar did not name the lost last piece: $(cat run.out)"
! run restaurar "$(piece 1)" -o out || fail "restaurar rebuilt a piece from a damaged volume"

# A numbered set (".001", as split and 7-Zip write it) with par2 create's
# files: a slice lost in the middle rebuilt into the restored file.
mkdir numbered
head -c 300000 /dev/urandom >numbered/data.bin
(cd numbered && split -b 100000 -d -a 3 --numeric-suffixes=1 data.bin data.bin. &&
    par2q create -r40 theirs.par2 data.bin.001 data.bin.002 data.bin.003) || fail "par2 create of a .001 set"
mv numbered/data.bin numbered.bin
rm numbered/data.bin.002
restores_rebuilding numbered/data.bin.001 numbered.bin data.bin.002 "a .001 set with a slice lost"

# A numbered set of our own cut by size with -r 1 (its list, its .crc file):
# par2 verifies it; its last slice, shorter than the others, lost and rebuilt
# into the restored file; a slice lost and another damaged refused, both named.
mkdir sized
head -c 250001 /dev/urandom >sized/data.bin
(cd sized && run cortar data.bin -t 100000 -r 1) || fail "cortar -t 100000 -r 1: $(cat sized/run.out)"
(cd sized && par2q verify data.bin.cut.par2) || fail "par2 verify of a set cut by size: $(cat sized/par2.out)"
mv sized/data.bin sized.bin
rm sized/data.bin.003
restores_rebuilding sized/data.bin.001 sized.bin data.bin.003 "a set cut by size with its last slice lost"
grep -q "Restaurado con éxito" run.out || fail "the sized restore did not say 'con éxito': $(cat run.out)"
printf 'X' | dd of=sized/data.bin.002 bs=1 seek=5000 conv=notrunc status=none
rm -rf out && mkdir out
! run restaurar sized/data.bin.001 -o out || fail "restaurar rebuilt two slices from one volume"
grep -q "data.bin.002" run.out && grep -q "data.bin.003" run.out || fail "the refusal did not name both: $(cat run.out)"
[ -z "$(ls out)" ] || fail "the refused restore left files: $(ls out)"

# -r out of range.
! run cortar "$name" -n 3 -r 4 || fail "cortar -n 3 -r 4 was taken"
echo "par2 agrees with the recovery data"
