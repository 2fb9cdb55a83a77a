#!/usr/bin/env bash
# Makes every release file into build/package/, with the version that
# resources/version.h gives the programs:
#
#   talvador-VERSION-setup.exe     the Windows installer (NSIS), 32-bit programs
#   talvador-VERSION-win32.zip     the same programs to run where they are
#   talvador-cli_VERSION_ARCH.deb  the native console program
#
# The Windows programs are the product tree's (build/win-i686, as build_all
# makes it: built here if missing or out of date); the package's console
# program is an optimised build without the sanitizers, build/package-native,
# of that program only, with Debian's build flags.
#
#   scripts/package.sh
set -euo pipefail
"$(dirname "$0")/install-deps.sh"
source "$(dirname "$0")/lib.sh"

VERSION=$(sed -n 's/^#define TALVADOR_VERSION_TEXT "\(.*\)"$/\1/p' "$TALVADOR_ROOT/resources/version.h")
if [ -z "$VERSION" ]; then
    echo "package.sh: no TALVADOR_VERSION_TEXT in resources/version.h" >&2
    exit 1
fi
PACKAGING=$TALVADOR_ROOT/packaging
OUT=$BUILD_DIR/package
STAGE=$BUILD_DIR/package-stage
rm -rf "$OUT" "$STAGE"
mkdir -p "$OUT" "$STAGE"
# Dates in the files from the last commit, so that the same tree makes the
# same files.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$TALVADOR_ROOT" log -1 --format=%ct 2>/dev/null || date +%s)}

# A text file as Windows users read it: the version in, lines ending in CR LF.
windows_text() {
    sed -e "s/@VERSION@/$VERSION/g" -e 's/$/\r/' "$1" >"$2"
}
# The same for a text in UTF-8 with letters beyond ASCII, led by a byte
# order mark: without it the Notepad of Windows 7 to 10 1809 reads it in the
# ANSI code page ("pÃ¡ginas"); every Notepad reads it with one.
windows_utf8_text() {
    printf '\xEF\xBB\xBF' >"$2"
    sed -e "s/@VERSION@/$VERSION/g" -e 's/$/\r/' "$1" >>"$2"
}

# --- Windows ---------------------------------------------------------------
if [ ! -f "$PRODUCT_BUILD_DIR/CMakeCache.txt" ]; then
    configure_windows i686 -DTALVADOR_BUILD_TESTS=OFF -DTALVADOR_BUILD_BENCH=OFF
fi
build "$PRODUCT_BUILD_DIR" --target talvador talvador-cli
programs=$STAGE/windows
mkdir -p "$programs"
cp "$PRODUCT_BUILD_DIR/ui/talvador.exe" "$PRODUCT_BUILD_DIR/cli/talvador-cli.exe" "$programs/"
# Without their symbols and debugging sections, which are half their size.
i686-w64-mingw32-strip --strip-all "$programs/talvador.exe" "$programs/talvador-cli.exe"
windows_utf8_text "$PACKAGING/windows/LEEME.txt" "$programs/LEEME.txt"
windows_text "$TALVADOR_ROOT/LICENSE" "$programs/LICENCIA.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$programs"/*

makensis -V2 -INPUTCHARSET UTF8 \
    -DVERSION="$VERSION" -DPROGRAMS="$programs" -DDOCUMENTS="$programs" \
    -DICON="$PRODUCT_BUILD_DIR/resources/images/app.ico" \
    -DWELCOME="$PRODUCT_BUILD_DIR/resources/images/installer-welcome.bmp" \
    -DHEADER="$PRODUCT_BUILD_DIR/resources/images/installer-header.bmp" \
    -DOUTFILE="$OUT/talvador-$VERSION-setup.exe" \
    "$PACKAGING/windows/talvador.nsi"

# The zip holds one folder, so that it unpacks as one.
portable=$STAGE/talvador-$VERSION
mkdir -p "$portable"
cp -p "$programs"/* "$portable/"
(cd "$STAGE" && zip -q -X -r "$OUT/talvador-$VERSION-win32.zip" "talvador-$VERSION")

# --- Debian ----------------------------------------------------------------
native=$BUILD_DIR/package-native
# Debian's flags with all the hardening, as the source's root gives them
# (they map that folder's name away).
buildflags() { (cd "$TALVADOR_ROOT" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
configure "$native" -DTALVADOR_SANITIZE=OFF -DTALVADOR_BUILD_TESTS=OFF -DTALVADOR_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="$(buildflags CFLAGS) $(buildflags CPPFLAGS)" \
    -DCMAKE_CXX_FLAGS="$(buildflags CXXFLAGS) $(buildflags CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(buildflags LDFLAGS)" \
    -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG
build "$native" --target talvador-cli

arch=$(dpkg --print-architecture)
root=$STAGE/deb
doc=$root/usr/share/doc/talvador-cli
install -d "$root/DEBIAN" "$root/usr/bin" "$root/usr/share/man/man1" "$root/usr/share/bash-completion/completions" \
    "$doc"
# Stripped as dh_strip strips.
install -m 755 "$native/cli/talvador-cli" "$root/usr/bin/talvador-cli"
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$root/usr/bin/talvador-cli"
# The program speaks Spanish in every locale, and so does its one page: in
# man1, where man finds it in every locale.
sed "s/@VERSION@/$VERSION/g" "$PACKAGING/debian/talvador-cli.1" | gzip -9n >"$root/usr/share/man/man1/talvador-cli.1.gz"
install -m 644 "$PACKAGING/debian/talvador-cli.bash-completion" \
    "$root/usr/share/bash-completion/completions/talvador-cli"
# The machine-readable copyright file, with the licence's own text.
{
    cat "$PACKAGING/debian/copyright.in"
    sed -n '/^Permission/,$p' "$TALVADOR_ROOT/LICENSE" | sed -e 's/^$/./' -e 's/^/ /'
} >"$doc/copyright"
{
    echo "talvador ($VERSION) stable; urgency=medium"
    echo
    echo "  * Talvador $VERSION."
    echo
    echo " -- $(sed -n 's/^Maintainer: //p' "$PACKAGING/debian/control.in")  $(date -R -u -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.gz"
chmod 644 "$doc"/*

# The libraries the program really links, as dpkg-shlibdeps finds them.
mkdir -p "$STAGE/shlibs/debian"
printf 'Source: talvador\n\nPackage: talvador-cli\nArchitecture: any\n' >"$STAGE/shlibs/debian/control"
depends=$(cd "$STAGE/shlibs" && dpkg-shlibdeps -O "$root/usr/bin/talvador-cli" | sed -n 's/^shlibs:Depends=//p')
size=$(du -k -s --apparent-size --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$VERSION/" -e "s/@ARCH@/$arch/" -e "s/@INSTALLED_SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
    "$PACKAGING/debian/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz --build "$root" "$OUT/talvador-cli_${VERSION}_$arch.deb" >/dev/null

echo "Release files of Talvador $VERSION in $OUT:"
ls -l "$OUT" | tail -n +2
