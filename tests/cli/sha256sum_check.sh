#!/usr/bin/env bash
# The checksum list of talvador-cli's cut, read by GNU sha256sum itself:
# the pieces check before any join, the restored file after it, and a
# changed byte fails both sha256sum and the restore.
#   sha256sum_check.sh PROGRAM [LOADER]   (LOADER: Wine, for the Windows build)
set -uo pipefail
source "$(dirname "$0")/check_lib.sh"

head -c 2500000 /dev/urandom >"mi vídeo.avi"
run cortar "mi vídeo.avi" -n 3 || fail "cortar: $(cat run.out)"
[ -f "mi vídeo.avi.cut.sha256" ] || fail "no list: $(ls)"
sha256sum -c --ignore-missing --strict "mi vídeo.avi.cut.sha256" >check.out 2>&1 || fail "sha256sum -c: $(cat check.out)"
[ "$(grep -c ': OK$' check.out)" -eq 4 ] || fail "sha256sum did not check the 3 pieces and the file: $(cat check.out)"

mkdir out
run restaurar "2mi vídeo.avi.cut" -o out || fail "restaurar: $(cat run.out)"
(cd out && sha256sum -c --ignore-missing "../mi vídeo.avi.cut.sha256") >check.out 2>&1 ||
    fail "sha256sum -c of the restored file: $(cat check.out)"
grep -q '^mi vídeo.avi: OK$' check.out || fail "the restored file was not checked: $(cat check.out)"

printf 'X' | dd of="2mi vídeo.avi.cut" bs=1 seek=1000 conv=notrunc status=none
! sha256sum -c --ignore-missing "mi vídeo.avi.cut.sha256" >/dev/null 2>&1 || fail "sha256sum took a changed piece"
rm out/*
! run restaurar "1mi vídeo.avi.cut" -o out || fail "restaurar took a changed piece"
grep -q 'da' run.out || fail "the restore did not say why: $(cat run.out)"
[ -z "$(ls out)" ] || fail "a failed restore left $(ls out)"
! run examinar "1mi vídeo.avi.cut" || fail "examinar took a changed piece"
echo "sha256sum agrees with the list"
