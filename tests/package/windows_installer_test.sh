#!/usr/bin/env bash
# The Windows release files that scripts/package.sh made: the zip's
# contents, then the installer run under Wine in a prefix made for this
# run alone (installer_test drives it from inside), whose server is ended
# at the end. The installer is a 32-bit program: where Wine runs 64-bit
# programs only, the test is skipped.
# IMAGES is the folder of the pictures that resources/make_images.py drew.
#   windows_installer_test.sh PACKAGE-FOLDER VERSION INSTALLER-TEST WINE ARCH IMAGES
set -uo pipefail
package=$1 version=$2 test_program=$3 wine=$4 arch=$5 images=$6
fail() { echo "FAILED: $*" >&2; exit 1; }
source "$(dirname "$0")/../fresh_prefix.sh"

if [ "$arch" != i686 ]; then
    echo "SKIPPED: the installer is a 32-bit program, and this Wine runs 64-bit programs only"
    exit 77
fi
setup=$package/talvador-$version-setup.exe
zip=$package/talvador-$version-win32.zip
for file in "$setup" "$zip"; do
    [ -f "$file" ] || fail "no $file: scripts/package.sh makes it"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/installer-test.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No Mono or Gecko prompts, and no menu entries of the host's desktop for
# the shortcuts that the installer makes.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
wineserver=$(dirname "$wine")/wineserver
trap '"$wineserver" -k 2>/dev/null; rm -rf "$work"' EXIT

# The zip unpacks as one folder holding the two programs and the two texts.
unzip -q "$zip" -d "$work/zip" || fail "unzip $zip"
expected=$(printf '%s\n' "talvador-$version/LEEME.txt" "talvador-$version/LICENCIA.txt" \
    "talvador-$version/talvador-cli.exe" "talvador-$version/talvador.exe")
listed=$(cd "$work/zip" && find . -mindepth 1 -type f -printf '%P\n' | LC_ALL=C sort)
[ "$listed" = "$expected" ] || fail "the zip holds:
$listed"
portable=$work/zip/talvador-$version
# LEEME.txt is UTF-8 led by a byte order mark, which every Notepad reads
# as UTF-8 ("páginas", not "pÃ¡ginas"), in CR LF lines.
[ "$(head -c 3 "$portable/LEEME.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
    fail "LEEME.txt does not begin with a UTF-8 byte order mark"
grep -q $'^\xEF\xBB\xBFTalvador '"$version"$'\r$' "$portable/LEEME.txt" ||
    fail "LEEME.txt does not begin with the version in CR LF lines"
iconv -f UTF-8 -t UTF-16 "$portable/LEEME.txt" >/dev/null || fail "LEEME.txt is not UTF-8"
grep -q 'á' "$portable/LEEME.txt" || fail "LEEME.txt has none of its accents"
grep -q $'^MIT License\r$' "$portable/LICENCIA.txt" || fail "LICENCIA.txt is not the MIT licence in CR LF lines"

# The installer's pages show Talvador's pictures, not NSIS's: the files
# that it unpacks for them (7-Zip reads an NSIS installer's contents).
7z x -y -o"$work/setup" "$setup" '$PLUGINSDIR/modern-wizard.bmp' '$PLUGINSDIR/modern-header.bmp' >/dev/null ||
    fail "7z cannot read $setup"
cmp -s "$work/setup/\$PLUGINSDIR/modern-wizard.bmp" "$images/installer-welcome.bmp" ||
    fail "the welcome page's picture is not Talvador's"
cmp -s "$work/setup/\$PLUGINSDIR/modern-header.bmp" "$images/installer-header.bmp" ||
    fail "the pages' header picture is not Talvador's"

# The programs are stripped: no debugging sections, no symbol table.
for program in talvador.exe talvador-cli.exe; do
    sections=$(i686-w64-mingw32-objdump -h "$portable/$program") || fail "objdump cannot read $program"
    [[ $sections == *" .text "* ]] || fail "$program: no .text section in objdump's list"
    [[ $sections != *".debug"* ]] || fail "$program carries debugging sections"
    [ "$(i686-w64-mingw32-objdump -t "$portable/$program" | grep -c '^\[')" = 0 ] ||
        fail "$program carries its symbol table"
done

# Each program is one file that needs only Windows' own DLLs.
system_dlls=" advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll \
oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll "
for program in talvador.exe talvador-cli.exe; do
    dlls=$(i686-w64-mingw32-objdump -p "$portable/$program" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z')
    [ -n "$dlls" ] || fail "$program imports nothing, or objdump could not read it"
    for dll in $dlls; do
        [[ $system_dlls == *" $dll "* ]] || fail "$program needs $dll, which Windows does not have"
    done
done

make_fresh_prefix
# The user's Desktop, Documents... are links to the Unix home: folders of
# the prefix instead, so that the test sees and touches nothing outside it.
find "$WINEPREFIX/drive_c/users" -type l | while read -r link; do
    rm "$link" && mkdir "$link"
done
# Without a window manager, closing a window otherwise waits 2 s.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$wineserver" -p
"$wine" "$test_program" "$setup" "$portable" "$version"
