# Shared by the scripts: where things are built and how Wine is run.
# Sourced, not run.

TALVADOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$TALVADOR_ROOT/build}

# The product is the 32-bit program. Wine runs it where the kernel can run
# 32-bit programs; elsewhere (some virtual machines cannot) the same sources
# are also built for 64-bit Windows and that build runs under 64-bit Wine.
if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
    WINE_ARCH=i686
    WINE_LOADER=/usr/lib/wine/wine
else
    WINE_ARCH=x86_64
    WINE_LOADER=/usr/lib/wine/wine64
fi
WINE_BUILD_DIR=$BUILD_DIR/win-$WINE_ARCH
PRODUCT_BUILD_DIR=$BUILD_DIR/win-i686

export WINEPREFIX=$BUILD_DIR/wineprefix-$WINE_ARCH
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
WINESERVER=/usr/lib/wine/wineserver

# configure_and_build DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$TALVADOR_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)" -- --no-print-directory
}

build_all() {
    configure_and_build "$BUILD_DIR/native" -DCMAKE_BUILD_TYPE=Debug -DTALVADOR_WERROR=ON
    configure_and_build "$PRODUCT_BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$TALVADOR_ROOT/cmake/mingw-i686.cmake" \
        -DTALVADOR_WINE="$WINE_LOADER" -DTALVADOR_WERROR=ON
    if [ "$WINE_BUILD_DIR" != "$PRODUCT_BUILD_DIR" ]; then
        configure_and_build "$WINE_BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$TALVADOR_ROOT/cmake/mingw-$WINE_ARCH.cmake" \
            -DTALVADOR_WINE="$WINE_LOADER" -DTALVADOR_WERROR=ON
    fi
}

# A virtual display on a free number, unless one was asked for. Sets DISPLAY
# and XVFB_PID.
start_virtual_display() {
    local n=90
    while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
        [ -e /tmp/.X11-unix/X$n ] && return 0
        sleep 0.1
    done
    echo "Xvfb did not start on :$n" >&2
    return 1
}

# The test prefix, made once, and a Wine server kept alive between the test
# programs so that each starts in a fraction of a second.
start_wine() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Creating the Wine prefix $WINEPREFIX (once)"
        "$WINE_LOADER" wineboot -i >/dev/null 2>&1 || true
        "$WINESERVER" -w
        # Without a window manager, closing a window otherwise waits 2 s.
        "$WINE_LOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
        "$WINESERVER" -w
    fi
    # The window font: Wine finds "MS Sans Serif" only in the prefix's own
    # font folder; without it the captions fall back to a wider face.
    if [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/sserife.fon" ] && [ -f /usr/share/wine/fonts/sserife.fon ]; then
        cp /usr/share/wine/fonts/sserife.fon "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    "$WINESERVER" -p || true  # already running: that server serves as well
}

stop_wine() {
    "$WINESERVER" -k 2>/dev/null || true
}
