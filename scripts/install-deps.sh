#!/usr/bin/env bash
# Installs what building and testing Talvador needs on Debian 12, and nothing
# more; quick when everything is already there.
set -euo pipefail

need=()
command -v i686-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-i686)
command -v g++ >/dev/null || need+=(g++)
command -v cmake >/dev/null || need+=(cmake)
command -v clang-format >/dev/null || need+=(clang-format)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xauth >/dev/null || need+=(xauth)
command -v hoz >/dev/null || need+=(hoz)
[ -x /usr/bin/python3 ] || need+=(python3)
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
# 32-bit Wine runs the product; 64-bit Wine runs the 64-bit build where the
# kernel cannot run 32-bit programs.
dpkg -s wine32:i386 >/dev/null 2>&1 || need+=(wine wine32:i386)
dpkg -s wine64 >/dev/null 2>&1 || need+=(wine64)
# The window font, "MS Sans Serif", and the other fonts Windows programs expect.
dpkg -s fonts-wine >/dev/null 2>&1 || need+=(fonts-wine)
[ -x /usr/bin/import ] && /usr/bin/import -version >/dev/null 2>&1 || need+=(imagemagick)

if [ ${#need[@]} -gt 0 ]; then
    echo "Installing: ${need[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
