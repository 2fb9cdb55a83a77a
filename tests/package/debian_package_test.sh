#!/usr/bin/env bash
# The Debian package that scripts/package.sh made, as a user has it: lintian
# finds nothing; installed with apt-get, the program answers, its manual and
# completion are found, a cut and restore go through the installed program;
# removed with apt-get, nothing of it is left. Installing needs root:
# without it, the test is skipped.
#
# Where it installs: in CI (CI=true in the environment, as CI services set
# it) on the machine itself, which CI makes afresh for each run; elsewhere
# in a throwaway copy of this machine's root, so that the machine's own
# packages and dpkg's database stay as they were: the test runs again,
# chrooted, in an overlay of / whose changes go to a tmpfs of a mount
# namespace of its own, and they are gone when it ends. A talvador-cli that
# the machine has installed is purged in the copy first.
#   debian_package_test.sh PACKAGE-FOLDER VERSION
set -uo pipefail
package=$(realpath "$1") version=$2
fail() { echo "FAILED: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: installing a package needs root"
    exit 77
fi
deb=$package/talvador-cli_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb: scripts/package.sh makes it"

if [ "${CI:-}" != true ] && [ -z "${TALVADOR_THROWAWAY_ROOT:-}" ]; then
    holder=$(mktemp -d "${TMPDIR:-/tmp}/debian-package-root.XXXXXX")
    trap 'rm -rf "$holder"' EXIT
    # (The namespace's mounts, the tmpfs with them, end with its last
    # process; none of them is seen outside it.)
    # shellcheck disable=SC2016 # (expanded by the inner shell)
    unshare --mount --propagation private bash -c '
        holder=$1 deb=$2 script=$3 version=$4
        skip() { echo "SKIPPED: no throwaway root here: $*"; exit 77; }
        mount -t tmpfs -o mode=0755 talvador-package-test "$holder" || skip "mount tmpfs"
        mkdir "$holder/upper" "$holder/work" "$holder/root"
        mount -t overlay overlay -o "lowerdir=/,upperdir=$holder/upper,workdir=$holder/work" "$holder/root" ||
            skip "mount overlay of /"
        mount -t proc proc "$holder/root/proc" || skip "mount proc"
        mount --rbind /dev "$holder/root/dev" || skip "mount /dev"
        given=$holder/root/tmp/talvador-package-test
        mkdir -p "$given"
        cp "$deb" "$script" "$given/" || exit 1
        exec chroot "$holder/root" /usr/bin/env TALVADOR_THROWAWAY_ROOT=1 TMPDIR=/tmp \
            bash /tmp/talvador-package-test/"${script##*/}" /tmp/talvador-package-test "$version"
    ' throwaway-root "$holder" "$deb" "$(realpath "$0")" "$version"
    exit
fi

if [ -n "${TALVADOR_THROWAWAY_ROOT:-}" ] && dpkg-query -W talvador-cli >/dev/null 2>&1; then
    dpkg --purge talvador-cli >/dev/null 2>&1 || fail "dpkg --purge of the copy's talvador-cli"
fi
if dpkg-query -W -f '${Status}' talvador-cli 2>/dev/null | grep -q ' installed$'; then
    fail "talvador-cli is already installed here: this test installs and removes it"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/debian-package-test.XXXXXX")
# apt-get waits for another install to end rather than failing.
apt=(apt-get -y -q -o DPkg::Lock::Timeout=600)
trap '"${apt[@]}" remove talvador-cli >/dev/null 2>&1; rm -rf "$work"' EXIT
cd "$work" || exit 1

# (lintian leaves folders in TMPDIR.)
TMPDIR=$work lintian --fail-on error,warning --pedantic "$deb" >lintian.out 2>&1 || fail "lintian: $(cat lintian.out)"
grep -E '^[EWIP]: ' lintian.out && fail "lintian has remarks"

DEBIAN_FRONTEND=noninteractive "${apt[@]}" install "$deb" >apt.out 2>&1 || fail "apt-get install: $(cat apt.out)"
[ "$(command -v talvador-cli)" = /usr/bin/talvador-cli ] || fail "talvador-cli is not /usr/bin/talvador-cli"
[ "$(talvador-cli --version)" = "talvador-cli $version" ] || fail "--version: $(talvador-cli --version)"
# The release build: optimised, stripped, no sanitizer's runtime.
ldd /usr/bin/talvador-cli | grep -E 'lib(a|ub|l|t)san' && fail "the installed program is a sanitizer build"
readelf -S /usr/bin/talvador-cli | grep -qE '\.symtab|\.debug_' && fail "the installed program is not stripped"
# Every library it loads comes from a package that it declares.
depends=", $(dpkg-deb -f "$deb" Depends),"
for library in $(ldd /usr/bin/talvador-cli | awk '$3 ~ /^\// {print $3}'); do
    # (dpkg knows a library by the path its package gives, with or without
    # /usr in front, the link or the file.)
    real=$(realpath "$library")
    owner=$(dpkg -S "$library" "/usr$library" "$real" "${real#/usr}" 2>/dev/null | head -1 | cut -d: -f1)
    [[ -n $owner && $depends == *", $owner "* ]] || fail "$library (of '$owner') is not in Depends:$depends"
done

[ "$(man -w talvador-cli)" = /usr/share/man/man1/talvador-cli.1.gz ] || fail "man -w: $(man -w talvador-cli 2>&1)"
MANWIDTH=80 man --warnings talvador-cli >man.out 2>man.err || fail "man: $(cat man.err)"
[ ! -s man.err ] || fail "man warns: $(cat man.err)"
for heading in NOMBRE SINOPSIS ÓRDENES OPCIONES "LISTA DE SUMAS" DETENER "ESTADO DE SALIDA" EJEMPLOS; do
    grep -q "^$heading" man.out || fail "the manual has no $heading"
done
grep -q 'sha256sum -c --ignore-missing video.avi.cut.sha256' man.out || fail "the manual does not show sha256sum -c"

# Completion as bash-completion loads it on first use: the verbs, each
# verb's options, the pieces' counts.
complete_line() {
    bash -c 'source /usr/share/bash-completion/bash_completion
        read -ra COMP_WORDS <<<"$1"; [ "${1: -1}" = " " ] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=$1; COMP_POINT=${#1}
        _completion_loader talvador-cli
        $(complete -p talvador-cli | sed "s/.*-F \([^ ]*\) .*/\1/") talvador-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$1" 2>/dev/null
    # (compopt, which tells bash to add no space after "--salida=", says on
    # stderr that no completion is running.)
}
while IFS='|' read -r line expected; do
    got=$(complete_line "$line")
    [ "$got" = "$expected" ] || fail "completion of '$line': '$got', not '$expected'"
done <<'CASES'
talvador-cli |--ayuda --help --version cortar cut examinar info repair reparar restaurar restore 
talvador-cli re|repair reparar restaurar restore 
talvador-cli cortar --r|--recuperacion= 
talvador-cli reparar --|--help 
talvador-cli cortar --s|--salida= --silencioso --sin-suma 
talvador-cli restaurar -|--help --salida= --silencioso -o -q 
talvador-cli cortar x -n |2 3 4 5 6 7 8 9 
talvador-cli cortar x -t |25M 4G 700M fat32 
talvador-cli cortar --g|--guion 
talvador-cli examinar --|--help 
CASES

# A cut and a restore through the installed program, checked by sha256sum.
head -c 3000000 /dev/urandom >"vídeo de prueba.avi"
mkdir piezas restaurado
talvador-cli cortar "vídeo de prueba.avi" -n 3 -o piezas -q >cut.out 2>&1 || fail "cortar: $(cat cut.out)"
(cd piezas && sha256sum -c --ignore-missing --strict "vídeo de prueba.avi.cut.sha256") >check.out 2>&1 || fail "sha256sum -c: $(cat check.out)"
talvador-cli restaurar "piezas/3vídeo de prueba.avi.cut" -o restaurado -q >restore.out 2>&1 ||
    fail "restaurar: $(cat restore.out)"
cmp "vídeo de prueba.avi" "restaurado/vídeo de prueba.avi" || fail "the restored file differs"

# Removed: nothing of the package is left, and dpkg no longer knows it.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' | grep -v '/$' >files
[ -s files ] || fail "the package lists no files"
DEBIAN_FRONTEND=noninteractive "${apt[@]}" remove talvador-cli >apt.out 2>&1 || fail "apt-get remove: $(cat apt.out)"
while read -r file; do
    [ ! -e "$file" ] || fail "$file is left after apt-get remove"
done <files
[ ! -e /usr/share/doc/talvador-cli ] || fail "/usr/share/doc/talvador-cli is left"
status=$(dpkg-query -W -f '${Status}' talvador-cli 2>/dev/null)
case $status in
"" | *" not-installed") ;;
*) fail "dpkg still holds talvador-cli as '$status'" ;;
esac
hash -r
command -v talvador-cli && fail "talvador-cli is still on PATH"
echo "talvador-cli $version: lintian clean, installed, used and removed${TALVADOR_THROWAWAY_ROOT:+ in a throwaway root}"
