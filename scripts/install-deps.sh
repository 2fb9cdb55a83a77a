#!/usr/bin/env bash
# Installs what building and testing Talvador needs on Debian 12, and nothing
# more; quick when everything is already there. With "bench" it also
# installs what bench/ uses, with "screenshots" what scripts/screenshots.sh
# uses.
#
#   scripts/install-deps.sh [bench] [screenshots]
set -euo pipefail

need=()
command -v i686-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-i686)
command -v g++ >/dev/null || need+=(g++)
command -v cmake >/dev/null || need+=(cmake)
command -v clang-format >/dev/null || need+=(clang-format)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xauth >/dev/null || need+=(xauth)
# Other splitters, whose sets the tests restore: hoz (".0"), 7-Zip (".001"
# volumes; split is coreutils').
command -v hoz >/dev/null || need+=(hoz)
command -v 7z >/dev/null || need+=(p7zip-full)
# par2cmdline: the judge of the recovery data the cut writes, and the
# writer of the sets the restore rebuilds from.
command -v par2 >/dev/null || need+=(par2)
# SHA-256 and CRC-32: OpenSSL's libcrypto and zlib natively, zlib built for
# the Windows programs (their SHA-256 is the system's).
[ -f /usr/include/openssl/evp.h ] || need+=(libssl-dev)
[ -f /usr/include/zlib.h ] || need+=(zlib1g-dev)
[ -f /usr/i686-w64-mingw32/lib/libz.a ] || need+=(libz-mingw-w64-dev)
[ -x /usr/bin/python3 ] || need+=(python3)
# What the console asks of the system as it names its files (a test reads it).
command -v strace >/dev/null || need+=(strace)
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
# 32-bit Wine runs the product where the kernel can run 32-bit programs;
# elsewhere 64-bit Wine runs the 64-bit build, and 32-bit Wine, which could
# not run there, is not installed.
source "$(dirname "$0")/lib.sh"
if [ "$WINE_ARCH" = i686 ]; then
    dpkg -s wine32:i386 >/dev/null 2>&1 || need+=(wine wine32:i386)
fi
dpkg -s wine64 >/dev/null 2>&1 || need+=(wine64)
# The window font, "MS Sans Serif", and the other fonts Windows programs expect;
# a font with the East Asian characters, which Windows links to its dialogs'
# font; the glibc locales' sources, from which the tests make the locales of
# other code pages.
dpkg -s fonts-wine >/dev/null 2>&1 || need+=(fonts-wine)
dpkg -s fonts-wqy-microhei >/dev/null 2>&1 || need+=(fonts-wqy-microhei)
[ -d /usr/share/i18n/locales ] && command -v localedef >/dev/null || need+=(locales)
[ -x /usr/bin/import ] && /usr/bin/import -version >/dev/null 2>&1 || need+=(imagemagick)
# The release files (scripts/package.sh) and their tests: the installer's
# compiler, the zip, the package's tools and its checker, the manual's
# reader and the completion's functions.
command -v makensis >/dev/null || need+=(nsis)
command -v zip >/dev/null || need+=(zip)
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
command -v lintian >/dev/null || need+=(lintian)
command -v man >/dev/null || need+=(man-db)
[ -f /usr/share/bash-completion/bash_completion ] || need+=(bash-completion)

for extra in "$@"; do
    case $extra in
    bench)
        [ -x /usr/bin/time ] || need+=(time)
        command -v taskset >/dev/null || need+=(util-linux)
        command -v xdotool >/dev/null || need+=(xdotool)
        ;;
    screenshots)
        command -v xwininfo >/dev/null || need+=(x11-utils)
        command -v xdotool >/dev/null || need+=(xdotool)
        ;;
    *)
        echo "install-deps.sh: unknown extra '$extra' (bench, screenshots)" >&2
        exit 2
        ;;
    esac
done

if [ ${#need[@]} -gt 0 ]; then
    echo "Installing: ${need[*]}"
    if [[ " ${need[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
